/*
 * Checks the conversion of UTF-8 text to characters that CP437 can hold, and the count of
 * characters as opposed to bytes. Text with a character that has no form there yields no result at
 * all.
 */
#include "tools/thesaurus/transliteration.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(Transliteration, KeepsWhatCodePage437HasAndSpellsOutTheRest)
{
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"Straße Öl Überfall", "Straße Öl Überfall"},
        {"Café à la carte, Señor", "Café à la carte, Señor"},
        {"Œuvre œuvre ŒUVRE", "Oeuvre oeuvre OEUVRE"},
        {"5 € „Werk“ ‚so‘ it’s", "5 EUR \"Werk\" 'so' it's"},
        {"A – B — C …", "A - B - C ..."},
        {"São Paulo, Kraków, Łódź, Şişli", "Sao Paulo, Kraków, Lódz, Sisli"},
        {"β-Carotin, 5 μm", "ß-Carotin, 5 µm"},
        {"10\u00A0km", "10 km"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TransliterateForCp437(c.input), std::optional<std::string>(c.expected)) << c.input;
    }
}

TEST(Transliteration, RefusesWhatHasNoForm)
{
    // The last two inputs are UTF-8 sequences broken off before their final byte.
    for (const char* input : {"η-Wert", "Δ", "m³", "Tab\there", "\xC3", "\xE2\x80"}) {
        EXPECT_EQ(TransliterateForCp437(input), std::nullopt) << input;
    }
}

TEST(Transliteration, CountsCharacters)
{
    // The umlaut takes two bytes, so these 20 bytes count as 19 characters.
    EXPECT_EQ(DisplayLength("Eisenbahnbrückenbau"), 19u);
    EXPECT_EQ(DisplayLength(""), 0u);
}

}  // namespace
}  // namespace wortfix
