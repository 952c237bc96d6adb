// Numbers stored as decimal text in record fields (index and header records).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wortfix {

// Values read from a field never leave this range: a longer run of digits
// saturates. Nine digits fit an int, and sums, differences and products by
// 100 of such numbers stay far inside 64 bits, so a hostile field cannot make
// any record arithmetic overflow.
inline constexpr std::int64_t TextNumberLimit = 999'999'999;

// Skips leading blanks, tabs and line feeds, takes an optional sign and the
// digits after it; the first other byte ends the number. No digits give 0.
std::int64_t TextNumber(std::string_view text);

// The number when text holds nothing else: what TextNumber reads, with at
// least one digit and only blanks after it. Nothing for a blank field, NUL
// bytes, letters, or digits followed by anything but blanks.
std::optional<std::int64_t> WholeTextNumber(std::string_view text);

}  // namespace wortfix
