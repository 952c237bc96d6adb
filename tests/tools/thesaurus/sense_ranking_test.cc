#include "tools/thesaurus/sense_ranking.hh"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "tests/support/thesaurus_fixture.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

std::vector<std::string> TermsOf(const std::vector<SenseRecord>& records)
{
    std::vector<std::string> terms;
    for (const auto& record : records) terms.push_back(record.term);
    return terms;
}

TEST(SenseRanking, OrdersMeaningsAndSynonyms)
{
    using Strings = std::vector<std::string>;
    const auto words = SensesOfText(ReadFixtureText(WORTFIX_ORDERING_FIXTURE));
    // The meaning in which "Weg" is the main form first, the one in which it
    // is labelled last although its synonyms are commoner; further records
    // marked by a member of no other meaning of the word. Without a frequency
    // list the members by how many meanings they have (Strecke 3, Tour 2),
    // ties the shorter first, then phrases, the labelled last. The lines of
    // which "Weg" is the generic term give narrower terms in the first record,
    // each named by its best member, kinds ("Feldweg") first.
    const auto& weg = words.at("Weg");
    EXPECT_EQ(TermsOf(weg), (Strings{"Weg", "Weg (Pfad)", "Weg (Chaussee)"}));
    EXPECT_EQ(weg[0].senses, (TermSenses{{"Strecke", "Tour", "Bahn", "Route", "in die Ferne",
                                          "einen langen Marsch hinter sich bringen", "Kurs (fachspr.)"},
                                         {"Feldweg", "Pfad"},
                                         {"Wegenetz", "Verkehrsweg", "Infrastruktur"}}));
    EXPECT_EQ(weg[2].senses.synonyms, (Strings{"Chaussee", "Damm"}));
    // Of two unlabelled meanings the one with the commoner synonyms first,
    // although the other has more; the main form "klar" leads.
    EXPECT_EQ(TermsOf(words.at("hell")), (Strings{"hell", "hell (findig)"}));
    EXPECT_EQ(words.at("hell")[0].senses.synonyms, (Strings{"klar", "licht", "strahlend"}));
    // A word that is only a generic term gets no record.
    EXPECT_EQ(words.count("Prachtstraße"), 0u);
    EXPECT_EQ(words.at("Gasse"), (std::vector<SenseRecord>{{"Gasse", {{"Pfad", "Allee"}, {}, {"Weg"}}}}));
}

TEST(SenseRanking, TheFrequencyListPutsCommonerWordsFirstAndLabelledOnesLast)
{
    const auto words = SensesOfText(ReadFixtureText(WORTFIX_ORDERING_FIXTURE), RankingOf("kurs\nbahn\nroute\n"));
    EXPECT_EQ(words.at("Weg")[0].senses.synonyms,
              (std::vector<std::string>{"Bahn", "Route", "Strecke", "Tour", "in die Ferne",
                                        "einen langen Marsch hinter sich bringen", "Kurs (fachspr.)"}));
}

TEST(SenseRanking, NamesComeAfterKindsAndTakeThePlaceOfARareOnlySynonym)
{
    const auto words = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("köln\ngeld\n"));
    const auto& stadt = words.at("Stadt");
    ASSERT_EQ(stadt.size(), 1u);
    // Kinds with narrower terms of their own first, then the other kinds, the
    // name last although it is the commonest word.
    // The only synonym is rare, so the narrower terms take its place.
    EXPECT_EQ(stadt[0].senses, (TermSenses{{}, {"Hansestadt", "Großstadt", "Hauptstadt", "Köln"}, {"Ort"}}));
    // A common one stays.
    const auto common = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("kommune\n"));
    EXPECT_EQ(common.at("Stadt")[0].senses.synonyms, std::vector<std::string>{"Kommune"});
    // A phrase is rare when a word of it outside its parentheses is.
    EXPECT_EQ(words.at("Liebe")[0].senses, (TermSenses{{}, {"Polyamorie"}, {}}));
    EXPECT_EQ(SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("zuneigung\n")).at("Liebe")[0].senses,
              (TermSenses{{"(starke) Zuneigung"}, {"Polyamorie"}, {}}));
}

// A narrower line goes to the meaning that holds its other generic terms;
// one that names no other goes to the first.
TEST(SenseRanking, NarrowerTermsGoToTheMeaningTheyFallUnder)
{
    const auto words = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("geldinstitut\nsitzbank\n"));
    const auto& bank = words.at("Bank");
    EXPECT_EQ(TermsOf(bank), (std::vector<std::string>{"Bank", "Bank (Sitzbank)"}));
    EXPECT_EQ(bank[0].senses.narrower, std::vector<std::string>{"Sparkasse"});
    EXPECT_EQ(bank[1].senses.narrower, std::vector<std::string>{"Parkbank"});
}

TEST(SenseRanking, TheEditorialFileChoosesTheFirstMeaningAndNamesWhatItCannotMatch)
{
    const std::string thesaurus = ReadFixtureText(WORTFIX_NAMES_FIXTURE) + ReadFixtureText(WORTFIX_ORDERING_FIXTURE).substr(6);
    const auto ranking = RankingOf("", "Geld\tVermögen\nklar\tlicht\nUnbekannt\tx\nhell\tNirgendwo\n"
                                       "Weg\tChaussee\tDamm\n");
    std::istringstream input(thesaurus);
    const auto ranked = ReadThesaurusSenses(input, ranking);
    EXPECT_EQ(TermsOf(ranked.words.at("Geld")), (std::vector<std::string>{"Geld", "Geld (Mammon)", "Geld (Mittel)"}));
    EXPECT_EQ(ranked.words.at("Geld")[0].senses.synonyms, (std::vector<std::string>{"Besitz", "Vermögen"}));
    EXPECT_EQ(ranked.words.at("Weg")[0].senses.synonyms, (std::vector<std::string>{"Chaussee", "Damm"}));
    const std::vector<std::string> expected = {
        "Zeile 2: \"klar\" mit licht: 2 Bedeutungen enthalten alle genannten Mitglieder; bitte eines mehr nennen",
        "Zeile 3: \"Unbekannt\" ist kein Begriff der Daten",
        "Zeile 4: \"hell\" mit Nirgendwo: keine Bedeutung des Worts enthält alle genannten Mitglieder",
    };
    EXPECT_EQ(ranked.problems, expected);
    // Without the file the source's signals decide.
    EXPECT_EQ(SensesOfText(thesaurus).at("Geld")[0].senses.synonyms.front(), "Mammon");
}

// The same thesaurus with its blocks, the lines of each block and the items
// of each line in reverse order.
std::string Reversed(const std::string& thesaurus)
{
    std::istringstream input(thesaurus);
    std::string encoding;
    std::getline(input, encoding);
    std::vector<std::vector<std::string>> blocks;
    for (std::string line; std::getline(input, line);) {
        const auto bar = line.find('|');
        if (bar == line.rfind('|') && line.find_first_not_of("0123456789", bar + 1) == std::string::npos) {
            blocks.push_back({line});
            continue;
        }
        std::vector<std::string> items;
        std::istringstream fields(line.substr(bar + 1));
        for (std::string item; std::getline(fields, item, '|');) items.insert(items.begin(), item);
        std::string reversed = line.substr(0, bar);
        for (const auto& item : items) reversed += "|" + item;
        blocks.back().insert(blocks.back().begin() + 1, reversed);
    }
    std::string out = encoding + "\n";
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        for (const auto& line : *block) out += line + "\n";
    }
    return out;
}

TEST(SenseRanking, TheOrderDoesNotDependOnTheOrderOfTheSource)
{
    for (const char* fixture : {WORTFIX_ORDERING_FIXTURE, WORTFIX_THESAURUS_FIXTURE}) {
        const std::string text = ReadFixtureText(fixture);
        const std::string reversed = Reversed(text);
        ASSERT_NE(reversed, text);
        const auto senses = SensesOfText(text);
        EXPECT_EQ(SensesOfText(text), senses) << fixture;
        EXPECT_EQ(SensesOfText(reversed), senses) << fixture;

        const auto entries = ConvertText(text);
        const auto again = ConvertText(reversed);
        ASSERT_EQ(entries.size(), again.size()) << fixture;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].term, again[i].term) << fixture;
            EXPECT_EQ(entries[i].lines, again[i].lines) << entries[i].term;
        }
    }
}

TEST(SenseRanking, IndexableTerms)
{
    const struct {
        const char* term;
        bool indexable;
    } cases[] = {
        {"Maß", true},   {"Öl", true},     {"Über", true},    {"ärgern", true},  {"Café", true},
        {"Aßel", false}, {"E-Mail", false}, {"d'accord", false}, {"3D", false}, {"ßig", false},
        {"Élan", false}, {"A", false},     {"Auto fahren", false},
        {"Eisenbahnbrückenbau", true},     {"Eisenbahnbrückenbaus", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsIndexableTerm(c.term), c.indexable) << c.term;
}

}  // namespace
}  // namespace wortfix
