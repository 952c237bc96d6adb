// Entries as the tool prints them for people and scripts: one UTF-8 line of
// tab-separated fields without trailing blanks, or one JSON object per line
// with the same fields; the full-text matches as positions or highlighted.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "records/entry_record.hh"
#include "records/record_file.hh"

namespace wortfix {

// A CP437 field as UTF-8: each byte as its glyph (a zero byte as a blank), so
// that control bytes of a damaged file cannot break the columns; trailing
// blanks cut.
std::string FieldText(std::string_view cp437);

// text as a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

struct PrintedEntry {
    char letter = ' ';
    RecordNumber record = 0;
    bool private_bank = false;
    const EntryRecord* entry = nullptr;
    // Full-text matches: the 1-based position of the key in term, line1,
    // line2, line3 (0: none) and the key's length.
    std::optional<std::array<int, 4>> positions;
    int key_length = 0;
    // Further members of the JSON object, each with its leading comma.
    std::string_view json_members;
};

enum class EntryFormat { Text, HighlightedText, Json };

// letter<TAB>record<TAB>master|private<TAB>term<TAB>line1<TAB>line2<TAB>line3,
// with the positions as p1,p2,p3,p4 in an eighth column; highlighted text
// marks the first occurrence in each field with the terminal's colours. Json:
// {"letter","record","bank","term","line1","line2","line3"[,"positions"]}
// and json_members.
void PrintEntry(std::ostream& out, const PrintedEntry& printed, EntryFormat format);

}  // namespace wortfix
