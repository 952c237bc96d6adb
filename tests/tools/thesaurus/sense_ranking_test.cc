#include "tools/thesaurus/sense_ranking.hh"

#include <gtest/gtest.h>

#include <algorithm>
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
    // which "Weg" is the generic term that no meaning takes give narrower
    // terms in a record after all meanings, each named by its best member,
    // kinds ("Feldweg") first.
    const auto& weg = words.at("Weg");
    EXPECT_EQ(TermsOf(weg), (Strings{"Weg", "Weg (Pfad)", "Weg (Chaussee)", "Weg"}));
    EXPECT_EQ(weg[0].senses, (TermSenses{{"Strecke", "Tour", "Bahn", "Route", "in die Ferne",
                                          "einen langen Marsch hinter sich bringen", "Kurs (fachspr.)"},
                                         {},
                                         {"Wegenetz", "Verkehrsweg", "Infrastruktur"}}));
    EXPECT_EQ(weg[3].senses, (TermSenses{{}, {"Feldweg", "Pfad"}, {}}));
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
    // The only synonym is rare, so the narrower terms get the room first; the
    // synonym stays.
    EXPECT_EQ(stadt[0].senses,
              (TermSenses{{"Kommune"}, {"Hansestadt", "Großstadt", "Hauptstadt", "Köln"}, {"Ort"}, true}));
    // A common one stays.
    const auto common = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("kommune\n"));
    EXPECT_EQ(common.at("Stadt")[0].senses.synonyms, std::vector<std::string>{"Kommune"});
    EXPECT_FALSE(common.at("Stadt")[0].senses.narrower_first);
    // A phrase is rare when a word of it outside its parentheses is.
    EXPECT_EQ(words.at("Liebe")[0].senses, (TermSenses{{"(starke) Zuneigung"}, {"Polyamorie"}, {}, true}));
    EXPECT_EQ(SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("zuneigung\n")).at("Liebe")[0].senses,
              (TermSenses{{"(starke) Zuneigung"}, {"Polyamorie"}, {}}));
}

// A generic meaning is named once, by its best member that is unlabelled where
// one can name it and is no member of a meaning of the record's word; one that
// only such members could name is a meaning of the word itself and is left out.
TEST(SenseRanking, NamesEachGenericMeaningOnce)
{
    const auto words = SensesOfText("UTF-8\n"
                                    "x|7\n"
                                    "-|Frau|Dame|Weib (ugs.)\n"
                                    "-|Frau|Ehefrau|Gattin|Frau (Oberbegriff)|Dame (Oberbegriff)|Weib (ugs.) (Oberbegriff)\n"
                                    "-|Prinzessin|Königstochter|Weib (ugs.) (Oberbegriff)|Dame (Oberbegriff)|"
                                    "Frau (Oberbegriff)|Adel (Oberbegriff)\n"
                                    "-|Knete (ugs.)|Moos (ugs.)|Geldmittel\n"
                                    "-|Zaster|Knete (ugs.) (Oberbegriff)|Moos (ugs.) (Oberbegriff)|"
                                    "Geldmittel (Oberbegriff)\n"
                                    "-|Kies (ugs.)|Knete (ugs.)\n"
                                    "-|Piepen (ugs.)|Kies (ugs.) (Oberbegriff)|Knete (ugs.) (Oberbegriff)\n");
    EXPECT_EQ(words.at("Prinzessin")[0].senses.generics, (std::vector<std::string>{"Frau", "Adel"}));
    EXPECT_EQ(words.at("Frau")[1].senses.generics, std::vector<std::string>{});
    EXPECT_EQ(words.at("Königstochter")[0].senses.generics, (std::vector<std::string>{"Frau", "Adel"}));
    // Named by its unlabelled member; by a labelled one where it has none.
    EXPECT_EQ(words.at("Zaster")[0].senses.generics, std::vector<std::string>{"Geldmittel"});
    EXPECT_EQ(words.at("Piepen")[0].senses.generics, std::vector<std::string>{"Knete (ugs.)"});
}

// An item shows once in the records of a word: a narrower line is named by a
// member that no meaning of the word holds, and a line all of whose members it
// holds names nothing.
TEST(SenseRanking, ANarrowerTermIsNoMemberOfTheWordsMeanings)
{
    const auto words = SensesOfText("UTF-8\n"
                                    "x|4\n"
                                    "-|funktionieren|laufen (ugs.)|gehen (ugs.)\n"
                                    "-|funktionieren|arbeiten\n"
                                    "-|laufen|rennen|arbeiten (Oberbegriff)|funktionieren (Oberbegriff)\n"
                                    "-|gehen|funktionieren (Oberbegriff)\n");
    const auto& records = words.at("funktionieren");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].senses.narrower, std::vector<std::string>{"rennen"});
    EXPECT_EQ(records[0].senses.narrower, std::vector<std::string>{});
}

// A mark tells the records apart: no item of another record's first line, an
// unlabelled member before a labelled one, a word and no symbol.
TEST(SenseRanking, AMarkIsAWordTheOtherRecordsDoNotShowFirst)
{
    const auto words = SensesOfText("UTF-8\n"
                                    "x|4\n"
                                    "-|Posten (Hauptform)|Ort|Stelle|Lage\n"
                                    "-|Posten|Lage|Stellung\n"
                                    "-|Posten|Wache (derb)|Aufpasser\n"
                                    "-|Posten|'|Einheit (Oberbegriff)\n");
    EXPECT_EQ(TermsOf(words.at("Posten")),
              (std::vector<std::string>{"Posten", "Posten (Stellung)", "Posten (Aufpasser)", "Posten"}));
}

// A narrower line goes to the meaning that holds its other generic terms;
// one that names no other goes to the first.

TEST(SenseRanking, RanksMembersNotInTheListByTheirParts)
{
    // Listed words first; then the compounds of listed words, then the
    // phrases of them, each by their rarest part; then the rare ones; the
    // labelled last.
    const auto words =
        SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("frau\nfrauen\nperson\nbild\nweibliche\nweib\n"));
    EXPECT_EQ(words.at("Frau")[0].senses.synonyms,
              (std::vector<std::string>{"Frauensperson", "Weibsbild", "weibliche Person", "Evastochter", "(eine) Sie",
                                        "Weib (veraltend)"}));
}

TEST(SenseRanking, NarrowerTermsCommonerFirst)
{
    // The listed word first; then the category of the source (Jubeljahr has
    // narrower terms of its own); then by the parts, each line named by its
    // commonest member (Kirchenjahr, built of "kirche", before Herrenjahr);
    // then the rare ones.
    const auto words =
        SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("jahr\nschaltjahr\nkirche\nherren\n"));
    EXPECT_EQ(words.at("Jahr")[0].senses.narrower,
              (std::vector<std::string>{"Schaltjahr", "Jubeljahr", "Kirchenjahr", "Dreikaiserjahr", "Vierkaiserjahr"}));
}

// A narrower line goes to the meaning that holds its other generic terms,
// else to the one that holds at least half of its members, else to the
// word's bare line, else to a record after all meanings, never to the first
// by default.
TEST(SenseRanking, NarrowerTermsGoToTheMeaningTheyFallUnder)
{
    using Strings = std::vector<std::string>;
    const auto words = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("geldinstitut\nsitzbank\n"));
    const auto& bank = words.at("Bank");
    EXPECT_EQ(TermsOf(bank), (Strings{"Bank", "Bank (Sitzbank)", "Bank"}));
    EXPECT_EQ(bank[0].senses.narrower, Strings{});
    EXPECT_EQ(bank[1].senses.narrower, Strings{"Parkbank"});
    EXPECT_EQ(bank[2].senses, (TermSenses{{}, {"Sparkasse"}, {}}));
    // By the members: "Strickleiter, Sprossenleiter" under the ladder,
    // "Abteilungsleiter" under the boss although the ladder is not first.
    const auto& leiter = words.at("Leiter");
    ASSERT_EQ(leiter.size(), 2u);
    const auto ladder = leiter[0].senses.generics.empty() ? 1 : 0;
    // Its only synonym is rare: the narrower terms get the room first, the synonym stays.
    EXPECT_EQ(leiter[ladder].senses, (TermSenses{{"Sprossenleiter"}, {"Strickleiter"}, {"Werkzeug"}, true}));
    EXPECT_EQ(leiter[1 - ladder].senses, (TermSenses{{"Boss", "Chef"}, {"Abteilungsleiter"}, {}}));
    // The bare line takes what no other meaning does, also where the
    // editorial file puts another meaning first.
    const auto chosen = SensesOfText(ReadFixtureText(WORTFIX_NAMES_FIXTURE), RankingOf("", "Tor\tPforte\n"));
    const auto& tor = chosen.at("Tor");
    ASSERT_EQ(tor.size(), 3u);
    EXPECT_EQ(tor[0].senses, (TermSenses{{"Pforte"}, {}, {}}));
    const auto bare = std::find_if(tor.begin(), tor.end(), [](const auto& r) { return r.senses.generics == Strings{"Bauwerk"}; });
    ASSERT_NE(bare, tor.end());
    EXPECT_EQ(bare->senses.narrower, Strings{"Scheunentor"});
    // A line that holds the word, labelled, and names it as its generic term
    // is one of its meanings: the word is no narrower term of itself.
    const auto& bär = words.at("Bär");
    ASSERT_EQ(bär.size(), 2u);
    EXPECT_EQ(bär[1].senses, (TermSenses{{"Petz", "Braunbär"}, {}, {}}));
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

TEST(SenseRanking, AWordAloneInTheEditorialFileChoosesItsBareLine)
{
    const auto ranked = [](const std::string& order) {
        std::istringstream input(ReadFixtureText(WORTFIX_NAMES_FIXTURE));
        return ReadThesaurusSenses(input, RankingOf("", order));
    };
    // Without the choice the bare line has nothing to show and no record.
    EXPECT_EQ(TermsOf(ranked("").words.at("Garage")), std::vector<std::string>{"Garage"});
    // Chosen, it stands first with nothing to show; the other meaning is marked.
    const auto chosen = ranked("Garage\nStadt\n");
    const auto& garage = chosen.words.at("Garage");
    EXPECT_EQ(TermsOf(garage), (std::vector<std::string>{"Garage", "Garage (Punkrock)"}));
    EXPECT_EQ(garage[0].senses, TermSenses{});
    // A word without such a line is named.
    EXPECT_EQ(chosen.problems, std::vector<std::string>{"Zeile 2: \"Stadt\" allein: keine Bedeutungszeile enthält das "
                                                        "Wort ohne ein weiteres Mitglied"});
    // Its record is laid out with three empty lines.
    std::istringstream input(ReadFixtureText(WORTFIX_NAMES_FIXTURE));
    const auto entries = ConvertThesaurus(input, RankingOf("", "Garage\n")).entries;
    const auto first = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.term == "Garage"; });
    ASSERT_NE(first, entries.end());
    EXPECT_EQ(first->lines, (Lines{"", "", ""}));
    EXPECT_EQ((first + 1)->term, "Garage (Punkrock)");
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
