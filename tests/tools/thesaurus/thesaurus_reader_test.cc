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
        const char* labels;
        bool generic;
        bool main_form;
        const char* shown;
    } cases[] = {
        {"Haus (Hauptform)", "Haus", "", false, true, "Haus"},
        {"Bude (ugs.)", "Bude", " (ugs.)", false, false, "Bude (ugs.)"},
        {"Gebäude (Hauptform) (Oberbegriff)", "Gebäude", "", true, true, "Gebäude"},
        {"Bau (Oberbegriff, ugs.)", "Bau", " (ugs.)", true, false, "Bau (ugs.)"},
        {"Valuta (fachspr., Hauptform)", "Valuta", " (fachspr.)", false, true, "Valuta (fachspr.)"},
        {"Ober Salzbrunn (bis 1935) (veraltet)", "Ober Salzbrunn", " (bis 1935) (veraltet)", false, false,
         "Ober Salzbrunn (bis 1935) (veraltet)"},
        {"Invokation (fachspr., lat.)", "Invokation", " (fachspr.) (lat.)", false, false,
         "Invokation (fachspr.) (lat.)"},
        {"Bank (= Sitzmöbel)", "Bank", "", false, false, "Bank"},
        {"(eingeschossiges) Haus", "(eingeschossiges) Haus", "", false, false, "(eingeschossiges) Haus"},
        {"Dach(boden)", "Dach(boden)", "", false, false, "Dach(boden)"},
        // A complement is shown as part of its item, before its labels.
        {"schuld (sein)", "schuld", "", false, false, "schuld (sein)"},
        {"verantwortlich (sein) (ugs.)", "verantwortlich", " (ugs.)", false, false, "verantwortlich (sein) (ugs.)"},
        {"abhängig (von)", "abhängig", "", false, false, "abhängig (von)"},
        {"einen drauf machen (mal wieder)", "einen drauf machen", "", false, false, "einen drauf machen (mal wieder)"},
        {"zuschulden kommen lassen (sich etwas)", "zuschulden kommen lassen", "", false, false,
         "zuschulden kommen lassen (sich etwas)"},
        // "(...)" stands for a part the reader fills in.
        {"ebenso (...) wie", "ebenso (...) wie", "", false, false, "ebenso (...) wie"},
        {"im zarten Alter von (...)", "im zarten Alter von", "", false, false, "im zarten Alter von (...)"},
        // A symbol is no item.
        {"' (Einheitenzeichen)", "'", " (Einheitenzeichen)", false, false, nullptr},
        {"\"", "\"", "", false, false, nullptr},
        {"  Auto   fahren ", "Auto fahren", "", false, false, "Auto fahren"},
        // Neither a fragment nor an item holding the separator of items.
        {"Haus...", "Haus...", "", false, false, nullptr},
        {"ja, bitte", "ja, bitte", "", false, false, nullptr},
    };
    for (const auto& c : cases) {
        const auto item = ParseItem(c.raw);
        EXPECT_EQ(item.text, c.text) << c.raw;
        EXPECT_EQ(item.labels, c.labels) << c.raw;
        EXPECT_EQ(item.labelled(), *c.labels != '\0') << c.raw;
        EXPECT_EQ(item.generic, c.generic) << c.raw;
        EXPECT_EQ(item.main_form, c.main_form) << c.raw;
        EXPECT_EQ(item.shown, c.shown ? std::optional<std::string>(c.shown) : std::nullopt) << c.raw;
    }
}

TEST(ThesaurusReader, ReadsOpenThesaurusTextExport)
{
    std::istringstream input(ReadFixtureText(WORTFIX_EXPORT_FIXTURE));
    const auto thesaurus = ReadThesaurus(input);
    ASSERT_EQ(thesaurus.synsets.size(), 4u);
    const auto& geld = thesaurus.synsets[0].members;
    ASSERT_EQ(geld.size(), 4u);
    EXPECT_EQ(geld[1].text, "Knete");
    EXPECT_EQ(geld[1].shown, "Knete (ugs.)");
    EXPECT_EQ(thesaurus.MeaningCount("Bank"), 2);
    EXPECT_EQ(thesaurus.synsets[3].members[0].text, "(sich) bewegen");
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
    EXPECT_EQ(entries[1].lines, (Lines{"Gasse (ugs.)", "", ""}));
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
        {"# Textexport\nHaus;Heim\nHaus|Heim\n", "Zeile 3: \"|\" in einer Zeile des Textexports"},
        {"# Textexport\nHaus;He\xFFim\n", "Zeile 2: ungültiges UTF-8"},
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
