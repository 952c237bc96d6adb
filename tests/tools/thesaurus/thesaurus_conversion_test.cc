#include "tools/thesaurus/thesaurus_conversion.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

std::map<std::string, Lines> ConvertFixture()
{
    std::ifstream input(WORTFIX_THESAURUS_FIXTURE, std::ios::binary);
    EXPECT_TRUE(input) << WORTFIX_THESAURUS_FIXTURE;
    std::map<std::string, Lines> entries;
    for (auto& entry : ConvertThesaurus(input)) entries.emplace(entry.term, entry.lines);
    return entries;
}

TEST(ThesaurusConversion, BuildsOneEntryPerWrittenTerm)
{
    const auto entries = ConvertFixture();
    const std::map<std::string, Lines> expected = {
        // Two blocks merged, "Heim" not repeated, labels dropped, the main
        // generic term of the first meaning; the line in which "Haus" is only
        // the generic term (of "Bungalow") gives no synonyms.
        {"Haus", {"Eigenheim, Heim, Bude;", "Familie, Sippe", "Oberbegriff: Gebäude"}},
        // A part-of-speech label as first field; 19 characters, one an umlaut.
        {"Eisenbahnbrückenbau", {"Oberbegriff: Brückenbau", "", ""}},
        {"Oeuvre", {"Gesamtwerk, \"Werk\",", "Schaffen - Lebenswerk", ""}},
        // "€" becomes "EUR" and is then a repeat of "EUR".
        {"Euro", {"EUR", "Oberbegriff: Zahlungsmittel", ""}},
        // Wrapped at blanks; "blitzschnell" does not fit, and nothing after it
        // is taken although "jäh" would.
        {"schnell", {"eilig, flink, fix, hurtig,", "rasch, zügig, geschwind,", "behände, pfeilschnell"}},
    };
    for (const auto& [term, lines] : expected) {
        const auto found = entries.find(term);
        ASSERT_NE(found, entries.end()) << term;
        EXPECT_EQ(found->second, lines) << term;
    }
    // Several words, 20 characters, a hyphen or a digit where the letters of
    // the index must stand, a fragment, a term whose only line is not its own.
    for (const char* absent : {"Auto fahren", "Eisenbahnbrückenbaus", "E-Mail", "3D-Druck", "Haus...", "Bungalow",
                               "haus", "Œuvre"}) {
        EXPECT_EQ(entries.count(absent), 0u) << absent;
    }
}

TEST(ThesaurusConversion, IndexableTerms)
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

TEST(ThesaurusConversion, LaysOutTheExplanation)
{
    const struct {
        TermSenses senses;
        std::optional<Lines> expected;
    } cases[] = {
        {{{{"Eigenheim", "Heim"}}, "Bau"}, Lines{"Eigenheim, Heim", "Oberbegriff: Bau", ""}},
        {{{}, "Bau"}, Lines{"Oberbegriff: Bau", "", ""}},
        {{{}, ""}, std::nullopt},
        // 27 characters fit, umlauts counted once; at 28 the word with its
        // comma moves to the next line.
        {{{{"Bananenbiegerei", "Äpfelchen", "x"}}, ""}, Lines{"Bananenbiegerei, Äpfelchen,", "x", ""}},
        {{{{"Bananenbiegerei", "Äpfelchens", "x"}}, ""}, Lines{"Bananenbiegerei,", "Äpfelchens, x", ""}},
        // A phrase is wrapped at its blanks.
        {{{{"auf die lange Bank schieben", "aufschieben"}, {"vertagen"}}, ""},
         Lines{"auf die lange Bank", "schieben, aufschieben;", "vertagen"}},
        // The generic term gets its own line, so fewer synonyms fit.
        {{{{"Automobil", "Motorwagen", "Personenkraftwagen", "Personenwagen"}}, "Fahrzeug"},
         Lines{"Automobil, Motorwagen,", "Personenkraftwagen", "Oberbegriff: Fahrzeug"}},
        // A generic term that would leave no line gives way to the synonyms.
        {{{{"Gerät"}}, "langer Oberbegriff aus vielen einzelnen Wörtern"}, Lines{"Gerät", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayOutExplanation(c.senses), c.expected)
            << (c.senses.meanings.empty() ? c.senses.generic : c.senses.meanings.front().front());
    }
}

TEST(ThesaurusConversion, EveryEntryFitsItsRecordAndTheListIsSorted)
{
    std::ifstream input(WORTFIX_THESAURUS_FIXTURE, std::ios::binary);
    const auto entries = ConvertThesaurus(input);
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        EXPECT_TRUE(IsIndexableTerm(entry.term)) << entry.term;
        EXPECT_FALSE(entry.lines[0].empty()) << entry.term;
        for (const auto& line : entry.lines) {
            EXPECT_LE(DisplayLength(line), ThesaurusLineWidth) << entry.term;
            EXPECT_EQ(TransliterateForCp437(line), line) << entry.term;
            EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.front() != ' ')) << entry.term;
        }
        const auto last = std::find_if(entry.lines.rbegin(), entry.lines.rend(), [](const auto& l) { return !l.empty(); });
        EXPECT_NE(last->back(), ',') << entry.term;
    }
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return TermOrder(a.term, b.term); }));
}

TEST(ThesaurusConversion, ReadsLatin1)
{
    std::istringstream input("ISO8859-1\nstra\xDF" "e|1\n-|Stra\xDF" "e|Gasse (ugs.)\n");
    const auto entries = ConvertThesaurus(input);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].term, "Straße");
    EXPECT_EQ(entries[0].lines, (Lines{"Gasse", "", ""}));
}

TEST(ThesaurusConversion, RejectsMalformedInputNamingTheLine)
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
        std::istringstream input(c.input);
        try {
            ConvertThesaurus(input);
            ADD_FAILURE() << "accepted: " << c.input;
        } catch (const ThesaurusFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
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
    for (const char* wanted : {"th_de_DE_v2.dat", "OpenThesaurus", "LGPL-2.1-or-later", "Geändert"}) {
        EXPECT_NE(text.substr(0, body).find(wanted), std::string::npos) << wanted;
    }
    EXPECT_EQ(text.substr(body + 1), "Haus\tHeim\t\t\nÖl\tErdöl\tRohöl\tOberbegriff: Stoff\n");
}

}  // namespace
}  // namespace wortfix
