#include "tools/thesaurus/sense_ranking.hh"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/thesaurus_fixture.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

TEST(SenseRanking, OrdersMeaningsAndSynonyms)
{
    const auto senses = SensesOfText(ReadFixtureText(WORTFIX_ORDERING_FIXTURE));
    using Strings = std::vector<std::string>;
    const struct {
        const char* term;
        TermSenses expected;
    } cases[] = {
        // The meaning in which "Weg" is the main form first; in it the words
        // by how many meanings they have (Strecke 3, Tour 2), ties the
        // shorter first, then phrases the shorter first, the labelled last.
        // The meaning in which "Weg" is labelled comes last although its
        // synonyms are commoner. The lines of which "Weg" is the generic term
        // give narrower terms, each by its best member not shown yet (not
        // "Pfad"), the commoner first. The generic terms of the first meaning.
        {"Weg",
         {{Strings{"Strecke", "Tour", "Bahn", "Route", "in die Ferne", "einen langen Marsch hinter sich bringen", "Kurs"},
           Strings{"Pfad", "Steig", "Trampelpfad"}, Strings{"Chaussee", "Damm"}},
          Strings{"Allee", "Feldweg"},
          Strings{"Wegenetz", "Verkehrsweg", "Infrastruktur"}}},
        // Of two unlabelled meanings the one with the commoner synonyms
        // first, although the other has more; the main form "klar" leads.
        {"hell", {{Strings{"klar", "licht", "strahlend"}, Strings{"findig", "pfiffig", "gescheit", "aufgeweckt"}}, {}, {}}},
        // The main form's meaning first although "rein, licht" are commoner;
        // "licht" is not repeated.
        {"klar", {{Strings{"licht", "hell", "strahlend"}, Strings{"rein"}, Strings{"deutlich", "eindeutig"}}, {}, {}}},
    };
    for (const auto& c : cases) {
        const auto found = senses.find(c.term);
        ASSERT_NE(found, senses.end()) << c.term;
        EXPECT_EQ(found->second.meanings, c.expected.meanings) << c.term;
        EXPECT_EQ(found->second.narrower, c.expected.narrower) << c.term;
        EXPECT_EQ(found->second.generics, c.expected.generics) << c.term;
    }
    // A term that is only a generic term gets no entry.
    EXPECT_EQ(senses.count("Prachtstraße"), 0u);
    EXPECT_EQ(senses.at("Gasse"), (TermSenses{{{"Pfad", "Allee"}}, {}, {"Weg"}}));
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
