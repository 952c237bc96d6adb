// German dictionary order of CP437 terms (DIN 5007-1): case and diacritics
// folded (ä as a), ß as ss; among otherwise equal terms the plain letter
// comes before the umlaut and the small letter before the capital.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace wortfix {

// Compared member by member, keys sort as their terms do: folded letters
// first, then umlaut against plain letter, then capital against small
// letter, and the bytes last, so that only equal terms have equal keys.
struct GermanKey {
    std::string base;
    std::string variants;
    std::string capitals;
    std::string bytes;

    auto operator<=>(const GermanKey&) const = default;
};

GermanKey GermanKeyOf(std::string_view term);

// The same key flattened into bytes that compare as the key does (memcmp,
// the shorter first where one is the beginning of the other): the four
// members one after the other, each ended by a zero byte, which no member
// holds. At most GermanSortBytesFor(term.size()) bytes are written to out;
// returns how many.
constexpr std::size_t GermanSortBytesFor(std::size_t term_length) { return 6 * term_length + 3; }
std::size_t GermanSortBytes(std::string_view term, char* out);

inline bool GermanLess(std::string_view a, std::string_view b) { return GermanKeyOf(a) < GermanKeyOf(b); }

}  // namespace wortfix
