/*
 * Rewrites text one character at a time, trying three sources in turn: the fixed spellings, the
 * code page itself, then a plain base letter. The first that knows the character wins, and one
 * character unknown to all three rejects the whole text. Case folding serves only to decide how a
 * spelled-out capital ligature continues. Display length is counted on the UTF-8 bytes without
 * decoding them.
 */
#include "tools/thesaurus/transliteration.hh"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "base/codepage.hh"

namespace wortfix {
namespace {

// Spellings that win over the code page: blanks that must wrap like blanks,
// and characters without a code. Sorted by code point.
constexpr std::array<std::pair<char32_t, std::string_view>, 44> Spellings = {{
    {0x00A0, " "}, {0x00A9, "(C)"}, {0x00AD, ""}, {0x00AE, "(R)"},
    {0x00D7, "x"}, {0x00DE, "TH"}, {0x00FE, "th"}, {0x0132, "IJ"},
    {0x0133, "ij"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x0218, "S"},
    {0x0219, "s"}, {0x021A, "T"}, {0x021B, "t"}, {0x03BC, "\u00B5"},
    {0x2007, " "}, {0x2009, " "}, {0x200A, " "}, {0x200B, ""},
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"},
    {0x2014, "-"}, {0x2015, "-"}, {0x2018, "'"}, {0x2019, "'"},
    {0x201A, "'"}, {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""},
    {0x201E, "\""}, {0x201F, "\""}, {0x2026, "..."}, {0x202F, " "},
    {0x2032, "'"}, {0x2033, "\""}, {0x2039, "'"}, {0x203A, "'"},
    {0x20AC, "EUR"}, {0x2122, "(TM)"}, {0x2192, "->"}, {0x2212, "-"},
}};
// The binary search in TransliterateForCp437 relies on this order; an entry added in the wrong
// place stops the build.
static_assert(std::is_sorted(Spellings.begin(), Spellings.end()));

// Base letters of U+00C0-U+00FF, U+0100-U+017F and U+01CD-U+01DC; '?' marks
// a letter spelled out above or one the code page has.
constexpr std::string_view Latin1Bases = "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y";
// Indexed by the distance from U+0100, so every position counts: U+017E is at 0x7E and gives 'z'.
constexpr std::string_view LatinExtendedABases =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRrSsSsSsSs"
    "TtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr std::string_view PinyinBases = "AaIiOoUuUuUuUuUu";
// The lengths match the ranges in BaseLetter; a string too short would be read past its end.
static_assert(Latin1Bases.size() == 0x40 && LatinExtendedABases.size() == 0x80 && PinyinBases.size() == 0x10);

// '?' means that there is no base letter, for a gap in the tables as well as for a character
// outside their ranges.
char BaseLetter(char32_t c)
{
    if (c >= 0xC0 && c <= 0xFF) return Latin1Bases[c - 0xC0];
    if (c >= 0x100 && c <= 0x17F) return LatinExtendedABases[c - 0x100];
    if (c >= 0x1CD && c <= 0x1DC) return PinyinBases[c - 0x1CD];
    return '?';
}

// Small form of a character; others come back unchanged. Where capitals have even codes, setting
// the lowest bit gives the small letter (0x160 -> 0x161); where they are odd, the next code does
// (0x17D -> 0x17E). 0xD7 is the multiplication sign and 0x3A2 is unassigned, so both are left out.
char32_t FoldCharacter(char32_t c)
{
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    return c;
}

bool IsAsciiCapital(char c) { return c >= 'A' && c <= 'Z'; }

// A letter counts as small when folding leaves it as it is; 0xF7, the division sign, lies within
// the range but is no letter.
bool StartsWithSmallLetter(std::string_view utf8)
{
    const auto next = DecodeUtf8(utf8);
    if (!next) return false;
    const char32_t c = next->character;
    const bool letter = (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0x24F && c != 0xF7);
    return letter && FoldCharacter(c) == c;
}

}  // namespace

std::optional<std::string> TransliterateForCp437(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto decoded = DecodeUtf8(utf8);
        if (!decoded) return std::nullopt;
        utf8.remove_prefix(decoded->length);
        const char32_t c = decoded->character;

        const auto spelled = std::lower_bound(Spellings.begin(), Spellings.end(), c,
                                              [](const auto& entry, char32_t key) { return entry.first < key; });
        if (spelled != Spellings.end() && spelled->first == c) {
            out += spelled->second;
            // A capital ligature before small letters: "Œuvre" -> "Oeuvre".
            if (spelled->second.size() == 2 && IsAsciiCapital(spelled->second[1]) && StartsWithSmallLetter(utf8)) {
                // Only the second letter is lowered. Before a capital nothing changes, so "ŒUVRE"
                // becomes "OEUVRE".
                out.back() = static_cast<char>(out.back() + ('a' - 'A'));
            }
            continue;
        }
        // Codes below 32 are control characters in a file, even where the
        // screen has a glyph for them.
        if (const auto code = UnicodeToCp437(c); code && *code >= 0x20 && *code != 0x7F) {
            AppendUtf8(out, Cp437ToUnicode(*code));
            continue;
        }
        // Reached only without a spelling or a usable code: 'é' has a code and keeps its accent,
        // 'š' has none and becomes 's'.
        if (const char base = BaseLetter(c); base != '?') {
            out += base;
            continue;
        }
        return std::nullopt;
    }
    return out;
}

std::size_t DisplayLength(std::string_view utf8)
{
    // Every character has exactly one byte that is not a continuation byte.
    const auto is_lead = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; };
    // "Tür" is the four bytes 54 C3 BC 72; BC is a continuation byte, which leaves 3.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), is_lead));
}

}  // namespace wortfix
