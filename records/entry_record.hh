// The 100-byte entry record of the database and export files: a term and the
// three lines of its explanation, CP437, each field padded with blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wortfix {

inline constexpr std::size_t TermWidth = 19;
inline constexpr std::size_t LineWidth = 27;
inline constexpr std::size_t EntryRecordLength = TermWidth + 3 * LineWidth;  // 100

// Records read from a file have fields of exactly their width; a record built
// by a caller may hold any lengths, since writing cuts or pads every field.
struct EntryRecord {
    std::string term;
    std::string line1;
    std::string line2;
    std::string line3;

    // The record as stored: the four fields fitted to 19, 27, 27, 27 bytes.
    std::string ToBytes() const;
    // bytes must hold EntryRecordLength bytes.
    static EntryRecord FromBytes(std::string_view bytes);

    bool operator==(const EntryRecord&) const = default;
};

// text cut to width, or padded with blanks to it.
std::string FitField(std::string_view text, std::size_t width);

}  // namespace wortfix
