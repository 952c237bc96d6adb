#include "tools/thesaurus/thesaurus_reader.hh"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/thesaurus_fixture.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

TEST(ThesaurusReader, ParsesTheAdditionsAtTheEndOfAnItem)
{
    const struct {
        const char* raw;
        const char* text;
        bool generic;
        bool main_form;
        bool labelled;
    } cases[] = {
        {"Haus (Hauptform)", "Haus", false, true, false},
        {"Bude (ugs.)", "Bude", false, false, true},
        {"Gebäude (Hauptform) (Oberbegriff)", "Gebäude", true, true, false},
        {"Bau (Oberbegriff, ugs.)", "Bau", true, false, true},
        {"Bank (= Sitzmöbel)", "Bank", false, false, false},
        {"(eingeschossiges) Haus", "(eingeschossiges) Haus", false, false, false},
        {"(sich) bewegen", "(sich) bewegen", false, false, false},
        {"Dach(boden)", "Dach(boden)", false, false, false},
        {"  Auto   fahren ", "Auto fahren", false, false, false},
    };
    for (const auto& c : cases) {
        const auto item = ParseItem(c.raw);
        EXPECT_EQ(item.text, c.text) << c.raw;
        EXPECT_EQ(item.generic, c.generic) << c.raw;
        EXPECT_EQ(item.main_form, c.main_form) << c.raw;
        EXPECT_EQ(item.labelled, c.labelled) << c.raw;
    }
}

TEST(ThesaurusReader, MergesRepeatedLinesAndCountsMeanings)
{
    std::istringstream input(ReadFixtureText(WORTFIX_THESAURUS_FIXTURE));
    const auto thesaurus = ReadThesaurus(input);
    // "Haus" is a member of two lines and the generic term of one.
    EXPECT_EQ(thesaurus.MeaningCount("Haus"), 2);
    EXPECT_EQ(thesaurus.MeaningCount("Bungalow"), 1);
    EXPECT_EQ(thesaurus.MeaningCount("Gebäude"), 0);
    const auto& first = thesaurus.synsets.front();
    ASSERT_EQ(first.generics.size(), 2u);
    EXPECT_EQ(first.generics[0].text, "Bau");
    EXPECT_EQ(first.members.size(), 4u);
}

TEST(ThesaurusReader, ReadsLatin1)
{
    const auto entries = ConvertText("ISO8859-1\nstra\xDF" "e|1\n-|Stra\xDF" "e|Gasse (ugs.)\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].term, "Gasse");
    EXPECT_EQ(entries[0].lines, (Lines{"Straße", "", ""}));
    EXPECT_EQ(entries[1].term, "Straße");
    EXPECT_EQ(entries[1].lines, (Lines{"Gasse", "", ""}));
}

TEST(ThesaurusReader, RejectsMalformedInputNamingTheLine)
{
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"", "leere Eingabe"},
        {"KOI8-R\n", "Zeile 1: unbekannte Kodierung"},
        {"UTF-8\nhaus\n", "Zeile 2: \"Stichwort|Anzahl\" erwartet"},
        {"UTF-8\nhaus|x\n", "Zeile 2: \"Stichwort|Anzahl\" erwartet"},
        {"UTF-8\nhaus|2\n-|Haus|Heim\n", "Dateiende nach Zeile 3: es fehlt die 2. von 2 Bedeutungen"},
        {"UTF-8\nhaus|1\nHaus Heim\n", "Zeile 3: Bedeutungszeile ohne"},
        {"UTF-8\nhaus|1\n-|Haus|He\xFFim\n", "Zeile 3: ungültiges UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            ConvertText(c.input);
            ADD_FAILURE() << "accepted: " << c.input;
        } catch (const ThesaurusFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace wortfix
