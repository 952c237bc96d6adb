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

std::string ReadFile(const char* name)
{
    std::ifstream input(name, std::ios::binary);
    EXPECT_TRUE(input) << name;
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

std::vector<ThesaurusEntry> Convert(const std::string& thesaurus)
{
    std::istringstream input(thesaurus);
    return ConvertThesaurus(input);
}

std::map<std::string, Lines> ConvertFixture(const char* name = WORTFIX_THESAURUS_FIXTURE)
{
    std::map<std::string, Lines> entries;
    for (auto& entry : Convert(ReadFile(name))) entries.emplace(entry.term, entry.lines);
    return entries;
}

std::map<std::string, TermSenses> SensesOf(const std::string& thesaurus)
{
    std::istringstream input(thesaurus);
    return ReadThesaurusSenses(input);
}

TEST(ThesaurusConversion, BuildsOneEntryPerWrittenTerm)
{
    const auto entries = ConvertFixture();
    const std::map<std::string, Lines> expected = {
        // Two blocks merged, "Heim" not repeated, labels dropped; the line in
        // which "Haus" is the generic term (of "Bungalow") gives a narrower
        // term, which takes the line before the next meaning; the generic
        // marked as main form first.
        {"Haus", {"Heim, Eigenheim, Bude", "Unterbegriffe: Bungalow", "Oberbegriff: Gebäude, Bau"}},
        // A member of a line whose headword is another term.
        {"Bungalow", {"(eingeschossiges) Haus", "Oberbegriff: Haus, Heim", ""}},
        // A part-of-speech label as first field; 19 characters, one an umlaut.
        {"Eisenbahnbrückenbau", {"Oberbegriff: Brückenbau", "", ""}},
        // The labelled "Werk" last.
        {"Oeuvre", {"Gesamtwerk, Schaffen -", "Lebenswerk, \"Werk\"", ""}},
        // "€" becomes "EUR" and is then a repeat of "EUR".
        {"Euro", {"EUR", "Oberbegriff: Zahlungsmittel", ""}},
        // Words equally common, the shorter first; wrapped at blanks;
        // "pfeilschnell" does not fit, and nothing after it is taken.
        {"schnell", {"fix, jäh, eilig, flink,", "rasch, zügig, hurtig,", "behände, geschwind"}},
    };
    for (const auto& [term, lines] : expected) {
        const auto found = entries.find(term);
        ASSERT_NE(found, entries.end()) << term;
        EXPECT_EQ(found->second, lines) << term;
    }
    // Several words, 20 characters, a hyphen or a digit where the letters of
    // the index must stand, a fragment, a member whose only synonym is a
    // fragment, a headword that is no member of its lines.
    for (const char* absent : {"Auto fahren", "Eisenbahnbrückenbaus", "E-Mail", "3D-Druck", "Haus...", "hausintern",
                               "haus", "Œuvre"}) {
        EXPECT_EQ(entries.count(absent), 0u) << absent;
    }
}

TEST(ThesaurusConversion, OrdersMeaningsAndSynonyms)
{
    const auto senses = SensesOf(ReadFile(WORTFIX_ORDERING_FIXTURE));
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
    EXPECT_EQ(ConvertFixture(WORTFIX_ORDERING_FIXTURE).at("Gasse"), (Lines{"Pfad, Allee", "Oberbegriff: Weg", ""}));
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

TEST(ThesaurusConversion, TheOrderDoesNotDependOnTheOrderOfTheSource)
{
    for (const char* fixture : {WORTFIX_ORDERING_FIXTURE, WORTFIX_THESAURUS_FIXTURE}) {
        const std::string text = ReadFile(fixture);
        const std::string reversed = Reversed(text);
        ASSERT_NE(reversed, text);
        const auto senses = SensesOf(text);
        EXPECT_EQ(SensesOf(text), senses) << fixture;
        EXPECT_EQ(SensesOf(reversed), senses) << fixture;

        const auto entries = Convert(text);
        const auto again = Convert(reversed);
        ASSERT_EQ(entries.size(), again.size()) << fixture;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].term, again[i].term) << fixture;
            EXPECT_EQ(entries[i].lines, again[i].lines) << entries[i].term;
        }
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
    using Strings = std::vector<std::string>;
    const struct {
        TermSenses senses;
        std::optional<Lines> expected;
    } cases[] = {
        {{{{"Eigenheim", "Heim"}}, {}, {"Bau"}}, Lines{"Eigenheim, Heim", "Oberbegriff: Bau", ""}},
        {{{}, {}, {"Bau"}}, Lines{"Oberbegriff: Bau", "", ""}},
        {{{}, {}, {}}, std::nullopt},
        // 27 characters fit, umlauts counted once; at 28 the word with its
        // comma moves to the next line.
        {{{{"Bananenbiegerei", "Äpfelchen", "x"}}, {}, {}}, Lines{"Bananenbiegerei, Äpfelchen,", "x", ""}},
        {{{{"Bananenbiegerei", "Äpfelchens", "x"}}, {}, {}}, Lines{"Bananenbiegerei,", "Äpfelchens, x", ""}},
        // A phrase is wrapped at its blanks.
        {{{{"auf die lange Bank schieben", "aufschieben"}, {"vertagen"}}, {}, {}},
         Lines{"auf die lange Bank", "schieben, aufschieben;", "vertagen"}},
        // The generic term gets its own line, so fewer synonyms fit; the
        // first meaning keeps its lines before a narrower term.
        {{{{"Automobil", "Motorwagen", "Personenkraftwagen", "Personenwagen"}}, {"Cabrio"}, {"Fahrzeug"}},
         Lines{"Automobil, Motorwagen,", "Personenkraftwagen", "Oberbegriff: Fahrzeug"}},
        // A generic term that would leave no line gives way to the synonyms.
        {{{{"Gerät"}}, {}, {"langer Oberbegriff aus vielen einzelnen Wörtern"}}, Lines{"Gerät", "", ""}},
        // A narrower term takes a line before the further meanings; then as
        // many generic terms as fit.
        {{{Strings{"Eigenheim", "Heim"}, Strings{"Familie", "Geschlecht", "Sippe"}}, {"Bungalow", "Villa"},
          {"Gebäude", "Bau", "Bauwerk"}},
         Lines{"Eigenheim, Heim; Familie", "Unterbegriffe: Bungalow", "Oberbegriff: Gebäude, Bau"}},
        // A one-line meaning leaves its free lines to the narrower terms.
        {{{{"Heim"}}, {"Allee", "Gasse", "Hauptstraße", "Landstraße", "Sackgasse", "Weg"}, {}},
         Lines{"Heim", "Unterbegriffe: Allee,", "Gasse, Hauptstraße"}},
        {{{}, {"Allee", "Gasse", "Hauptstraße", "Landstraße", "Sackgasse", "Weg"}, {}},
         Lines{"Unterbegriffe: Allee,", "Gasse, Hauptstraße,", "Landstraße, Sackgasse, Weg"}},
        // Several generic terms over the lines left.
        {{{}, {}, {"Bekleidung", "Kleidung", "Outfit", "Garderobe"}},
         Lines{"Oberbegriff: Bekleidung,", "Kleidung, Outfit, Garderobe", ""}},
    };
    for (const auto& c : cases) {
        const auto& s = c.senses;
        EXPECT_EQ(LayOutExplanation(s), c.expected)
            << (!s.meanings.empty() ? s.meanings.front().front() : !s.narrower.empty() ? s.narrower.front() : "-");
    }
}

TEST(ThesaurusConversion, EveryEntryFitsItsRecordAndTheListIsSorted)
{
    const auto entries = Convert(ReadFile(WORTFIX_THESAURUS_FIXTURE));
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
    const auto entries = Convert("ISO8859-1\nstra\xDF" "e|1\n-|Stra\xDF" "e|Gasse (ugs.)\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].term, "Gasse");
    EXPECT_EQ(entries[0].lines, (Lines{"Straße", "", ""}));
    EXPECT_EQ(entries[1].term, "Straße");
    EXPECT_EQ(entries[1].lines, (Lines{"Gasse", "", ""}));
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
        try {
            Convert(c.input);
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
