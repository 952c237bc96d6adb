#include "tools/thesaurus/thesaurus_conversion.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "records/entry_record.hh"
#include "tests/support/thesaurus_fixture.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

std::map<std::string, Lines> ConvertFixture(const char* name = WORTFIX_THESAURUS_FIXTURE)
{
    std::map<std::string, Lines> entries;
    for (auto& entry : ConvertText(ReadFixtureText(name))) entries.emplace(entry.term, entry.lines);
    return entries;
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

TEST(ThesaurusConversion, EveryEntryFitsItsRecordAndTheListIsSorted)
{
    const auto entries = ConvertText(ReadFixtureText(WORTFIX_THESAURUS_FIXTURE));
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) {
        EXPECT_TRUE(IsIndexableTerm(entry.term)) << entry.term;
        EXPECT_FALSE(entry.lines[0].empty()) << entry.term;
        for (const auto& line : entry.lines) {
            EXPECT_LE(DisplayLength(line), LineWidth) << entry.term;
            EXPECT_EQ(TransliterateForCp437(line), line) << entry.term;
            EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.front() != ' ')) << entry.term;
        }
        const auto last = std::find_if(entry.lines.rbegin(), entry.lines.rend(), [](const auto& l) { return !l.empty(); });
        EXPECT_NE(last->back(), ',') << entry.term;
    }
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return TermOrder(a.term, b.term); }));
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
