// The forgiving lookup on the shipped data: typed word to the terms found
// and how, with the system's German spelling dictionary where it is
// installed and without it; the bounded edit distance of the suggestions.
#include "tools/wortfix-db/forgiving_lookup.hh"

#include <gtest/gtest.h>

#include "base/codepage.hh"

namespace wortfix {
namespace {

const DictionaryTerms& ShippedTerms()
{
    static const DictionaryTerms terms = DictionaryTerms::Load(WORTFIX_SHIPPED_DATA);
    return terms;
}

const SpellingDictionary* InstalledDictionary()
{
    static const auto opening = SpellingDictionary::Open(SpellingDictionaryBase());
    return opening.dictionary.get();
}

std::vector<std::string> Shown(const ForgivingMatch& match)
{
    std::vector<std::string> shown;
    for (const DictionaryTerm* term : match.terms) shown.push_back(Cp437ToUtf8(term->shown));
    return shown;
}

ForgivingMatch FindOrSuggest(const ForgivingLookup& lookup, std::string_view typed)
{
    const std::string word = Cp437(typed);
    ForgivingMatch match = lookup.Find(word);
    return match.terms.empty() ? lookup.Suggest(word) : match;
}

struct Case {
    const char* typed;
    MatchKind kind;
    std::vector<std::string> terms;  // the first ones found, best first
    bool respelled = false;
};

void Expect(const ForgivingLookup& lookup, const Case& c)
{
    SCOPED_TRACE(c.typed);
    const ForgivingMatch match = FindOrSuggest(lookup, c.typed);
    EXPECT_EQ(match.kind, c.kind);
    const std::vector<std::string> shown = Shown(match);
    ASSERT_GE(shown.size(), c.terms.size()) << ::testing::PrintToString(shown);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(c.terms.size())),
              c.terms);
    EXPECT_EQ(match.respelled, c.respelled);
}

// Found with or without the spelling dictionary: the term itself, other
// spellings, the strong verbs and the endings.
const Case EverywhereCases[] = {
    {"Haus", MatchKind::Direct, {"Haus"}},
    {"HAUS", MatchKind::Direct, {"Haus"}},
    {"Kinder", MatchKind::Direct, {"Kinder"}},  // a term of its own
    {"Strasse", MatchKind::Spelling, {"Straße"}},
    {"STRASSE", MatchKind::Spelling, {"Straße"}},
    {"Muell", MatchKind::Spelling, {"Müll"}},
    {"schoen", MatchKind::Spelling, {"schön"}},
    {"Fuesse", MatchKind::Spelling, {"Füße"}},
    {"Übungen", MatchKind::BaseForm, {"Übung"}},
    {"ging", MatchKind::BaseForm, {"gehen"}},
    {"liefen", MatchKind::BaseForm, {"laufen"}},
    {"gegangen", MatchKind::BaseForm, {"gehen"}},
    {"aufgestanden", MatchKind::BaseForm, {"aufstehen"}},
    {"Gärten", MatchKind::BaseForm, {"Garten"}},
    {"Mütter", MatchKind::BaseForm, {"Mutter"}},
    {"Katzen", MatchKind::BaseForm, {"Katze"}},
    {"Strase", MatchKind::Suggestion, {"Straße"}},
    {"Huas", MatchKind::Suggestion, {"Haus"}},  // swapped neighbours
};

TEST(ForgivingLookupTest, WithTheSpellingDictionaryWhereInstalled)
{
    if (InstalledDictionary() == nullptr) GTEST_SKIP() << "no German spelling dictionary installed";
    const ForgivingLookup lookup(ShippedTerms(), [] { return InstalledDictionary(); });
    for (const Case& c : EverywhereCases) Expect(lookup, c);
    const Case dictionary_cases[] = {
        {"Häuser", MatchKind::BaseForm, {"Haus"}},
        {"schönsten", MatchKind::BaseForm, {"schön"}},
        {"Bäume", MatchKind::BaseForm, {"Baum"}},
        {"Frauen", MatchKind::BaseForm, {"Frau"}},
        {"Haeuser", MatchKind::BaseForm, {"Haus"}, true},
    };
    for (const Case& c : dictionary_cases) Expect(lookup, c);
}

TEST(ForgivingLookupTest, WithoutTheSpellingDictionaryTheOtherStepsStillWork)
{
    int asked = 0;
    const ForgivingLookup lookup(ShippedTerms(), [&]() -> const SpellingDictionary* {
        ++asked;
        return nullptr;
    });
    for (const Case& c : EverywhereCases) Expect(lookup, c);
    EXPECT_GT(asked, 0);
}

TEST(ForgivingLookupTest, TheDictionaryIsAskedForOnlyWhenTheBaseFormsAreNeeded)
{
    int asked = 0;
    const ForgivingLookup lookup(ShippedTerms(), [&]() -> const SpellingDictionary* {
        ++asked;
        return InstalledDictionary();
    });
    for (const char* typed : {"Haus", "Strasse", "Muell"}) EXPECT_FALSE(lookup.Find(Cp437(typed)).terms.empty());
    EXPECT_EQ(asked, 0);
}

TEST(ForgivingLookupTest, SuggestionsAreAtMostFiveTermsWithinTwoEditsBestFirst)
{
    const ForgivingLookup lookup(ShippedTerms(), nullptr);
    for (const char* typed : {"Strase", "Bamu", "Kinderwgen", "Xqzvb"}) {
        SCOPED_TRACE(typed);
        const ForgivingMatch match = lookup.Suggest(Cp437(typed));
        EXPECT_LE(match.terms.size(), MaximumSuggestions);
        int previous = 0;
        for (const DictionaryTerm* term : match.terms) {
            const int distance = BoundedEditDistance(FoldedSpelling(Cp437(typed)), term->folded, 2);
            EXPECT_LE(distance, 2) << Cp437ToUtf8(term->shown);
            EXPECT_GE(distance, previous) << "best first";
            previous = distance;
        }
    }
    EXPECT_EQ(Shown(lookup.Suggest(Cp437("Kinderwgen"))).at(0), "Kinderwagen");
    EXPECT_TRUE(lookup.Suggest(Cp437("Xqzvbw")).terms.empty());
}

TEST(BoundedEditDistanceTest, CountsInsertionsDeletionsSubstitutionsAndSwapsUpToTheLimit)
{
    struct Distance {
        const char* a;
        const char* b;
        int distance;  // with the limit 2; 3 beyond it
    };
    const Distance cases[] = {
        {"HAUS", "HAUS", 0}, {"HAUS", "HUAS", 1}, {"HAUS", "HAU", 1},   {"HAUS", "MAUS", 1},
        {"HAUS", "HAUSE", 1}, {"HAUS", "AHSU", 2}, {"HAUS", "MAIS", 2},  {"HAUS", "BAUM", 2},
        {"HAUS", "BAUME", 3}, {"", "AB", 2},       {"AB", "", 2},        {"", "ABC", 3},
        {"ABC", "CA", 3},    {"STRASSE", "STRASE", 1}, {"KINDERWAGEN", "KINDERWGAEN", 1},
    };
    for (const Distance& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(BoundedEditDistance(c.a, c.b, 2), c.distance);
        EXPECT_EQ(BoundedEditDistance(c.b, c.a, 2), c.distance);
    }
}

}  // namespace
}  // namespace wortfix
