// German dictionary order of CP437 terms (DIN 5007-1): case and diacritics
// folded (ä as a), ß as ss; among otherwise equal terms the plain letter
// comes before the umlaut and the small letter before the capital.
#pragma once

#include <compare>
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

inline bool GermanLess(std::string_view a, std::string_view b) { return GermanKeyOf(a) < GermanKeyOf(b); }

}  // namespace wortfix
