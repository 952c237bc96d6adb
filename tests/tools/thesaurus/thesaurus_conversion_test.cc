#include "tools/thesaurus/thesaurus_conversion.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "records/entry_record.hh"
#include "records/sense_term.hh"
#include "tests/support/thesaurus_fixture.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

TEST(ThesaurusConversion, BuildsOneRecordPerMeaningOfEveryWrittenTerm)
{
    const auto entries = ConvertText(ReadFixtureText(WORTFIX_THESAURUS_FIXTURE));
    std::multimap<std::string, Lines> found;
    for (const auto& entry : entries) found.emplace(entry.term, entry.lines);
    const std::vector<std::pair<std::string, Lines>> expected = {
        // Two meanings: the bare word first, the further one marked by a
        // member only it has; labels kept; the line in which "Haus" is the
        // generic term (of "Bungalow") gives no record of "Haus" but a narrower
        // term in its first, which keeps a line for it; the synonyms take the
        // room before the generic terms.
        {"Haus", {"Heim, Eigenheim,", "Bude (ugs.)", "Unterbegriffe: Bungalow"}},
        {"Bude", {"Haus, Heim, Eigenheim", "Oberbegriffe: Gebäude, Bau", ""}},
        {"Haus (Sippe)", {"Heim, Sippe, Familie", "Oberbegriff: Geschlecht", ""}},
        // "Haus" and "Heim" name one generic meaning.
        {"Bungalow", {"(eingeschossiges) Haus", "Oberbegriff: Haus", ""}},
        // "€" becomes "EUR" and is then a repeat of "EUR".
        {"Euro", {"EUR", "Oberbegriff: Zahlungsmittel", ""}},
        // Typographic characters spelled out, the label kept.
        {"Gesamtwerk", {"Oeuvre,", "Schaffen - Lebenswerk,", "\"Werk\" (geh.)"}},
        // Equally common words the shorter first; an item moves to the next
        // line whole; "mit affenartiger Geschwindigkeit (ugs.)" does not fit.
        {"schnell", {"fix, jäh, eilig, flink,", "rasch, zügig, hurtig,", "behände, geschwind"}},
    };
    for (const auto& [term, lines] : expected) {
        const auto [first, last] = found.equal_range(term);
        ASSERT_EQ(std::distance(first, last), 1) << term;
        EXPECT_EQ(first->second, lines) << term;
    }
    const auto haus = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.term == "Haus"; });
    ASSERT_NE(haus + 1, entries.end());
    EXPECT_EQ((haus + 1)->term, "Haus (Sippe)");
    // Several words, 20 characters, a hyphen or a digit where the letters of
    // the index must stand, a fragment, a member whose only synonym is a
    // fragment, a headword that is no member of its lines.
    for (const char* absent : {"Auto fahren", "Eisenbahnbrückenbaus", "E-Mail", "3D-Druck", "Haus...", "hausintern",
                               "haus", "Œuvre"}) {
        EXPECT_EQ(found.count(absent), 0u) << absent;
    }
}

// Every record fits its fields; its items, joined over the lines with single
// blanks, are separated by ", " and none holds ", "; the list is sorted by the
// words, the records of a word together.
TEST(ThesaurusConversion, EveryEntryFitsItsRecordAndTheListIsSorted)
{
    for (const char* fixture : {WORTFIX_THESAURUS_FIXTURE, WORTFIX_ORDERING_FIXTURE, WORTFIX_NAMES_FIXTURE}) {
        const auto entries = ConvertText(ReadFixtureText(fixture));
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            EXPECT_LE(DisplayLength(entry.term), TermWidth) << entry.term;
            EXPECT_TRUE(IsIndexableTerm(std::string(WordOfTerm(entry.term)))) << entry.term;
            EXPECT_FALSE(entry.lines[0].empty()) << entry.term;
            for (const auto& line : entry.lines) {
                EXPECT_LE(DisplayLength(line), LineWidth) << entry.term;
                EXPECT_EQ(TransliterateForCp437(line), line) << entry.term;
                EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.front() != ' ')) << entry.term;
            }
            const auto last =
                std::find_if(entry.lines.rbegin(), entry.lines.rend(), [](const auto& l) { return !l.empty(); });
            EXPECT_NE(last->back(), ',') << entry.term;
        }
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                                   [](const auto& a, const auto& b) { return TermOrder(a.term, b.term); }));
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (WordOfTerm(entries[i].term) != entries[i].term) {
                EXPECT_EQ(WordOfTerm(entries[i].term), WordOfTerm(entries[i - 1].term)) << entries[i].term;
            }
        }
    }
}

TEST(ThesaurusConversion, WritesCommentHeaderAndTabSeparatedLines)
{
    std::ostringstream output;
    WriteThesaurusTsv(output, {{"Haus", {"Heim", "", ""}}, {"Öl", {"Erdöl", "Rohöl", "Oberbegriff: Stoff"}}},
                      "th_de_DE_v2.dat");
    const std::string text = output.str();
    const auto body = text.find("\nHaus\t");
    ASSERT_NE(body, std::string::npos);
    std::istringstream header(text.substr(0, body));
    for (std::string line; std::getline(header, line);) EXPECT_EQ(line.front(), '#') << line;
    for (const char* wanted : {"th_de_DE_v2.dat", "OpenThesaurus", "LGPL-2.1-or-later", "Geändert", "ODC-BY"}) {
        EXPECT_NE(text.substr(0, body).find(wanted), std::string::npos) << wanted;
    }
    EXPECT_EQ(text.substr(body + 1), "Haus\tHeim\t\t\nÖl\tErdöl\tRohöl\tOberbegriff: Stoff\n");
}

#ifdef WORTFIX_SHIPPED_SENSE_ORDER
// Every line of the shipped editorial file names exactly one meaning of its
// word in the thesaurus the data are made from.
TEST(ThesaurusConversion, TheShippedSenseOrderMatchesItsSource)
{
    const std::string source = WORTFIX_MYTHES_DE;
    ASSERT_FALSE(source.empty() || source.ends_with("-NOTFOUND"))
        << "th_de_DE_v2.dat des Debian-Pakets mythes-de fehlt";
    auto ranking = RankingOf(ReadFixtureText(WORTFIX_SHIPPED_FREQUENCIES), ReadFixtureText(WORTFIX_SHIPPED_SENSE_ORDER));
    EXPECT_FALSE(ranking.order.choices.empty());
    std::istringstream input(ReadFixtureText(source.c_str()));
    const auto ranked = ReadThesaurusSenses(input, ranking);
    EXPECT_EQ(ranked.problems, std::vector<std::string>{});
}
#endif

}  // namespace
}  // namespace wortfix
