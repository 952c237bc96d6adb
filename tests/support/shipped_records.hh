// The records of one database file as the screen shows them: term and the
// three explanation lines of each, in UTF-8 without the padding blanks. Tests
// on the shipped data take what they expect from here, so that a regenerated
// term list does not break them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/codepage.hh"

namespace wortfix {

// The text padded with blanks to the given number of screen columns (one per
// UTF-8 character), as a field of the screen shows it.
inline std::string PaddedToColumns(std::string text, std::size_t columns)
{
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters < columns) text.append(columns - characters, ' ');
    return text;
}

class ShippedRecords {
public:
    static constexpr std::size_t RecordSize = 100;
    static constexpr std::size_t TermWidth = 19;
    static constexpr std::size_t LineWidth = 27;

    explicit ShippedRecords(const std::filesystem::path& database)
    {
        std::ifstream in(database, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + database.string());
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int Count() const { return static_cast<int>(bytes_.size() / RecordSize); }

    // The record number (from 1) of the term, 0 when it is not there.
    int RecordOf(std::string_view term) const
    {
        for (int record = 1; record <= Count(); ++record) {
            if (Term(record) == term) return record;
        }
        return 0;
    }

    std::string Term(int record) const { return Field(record, 0, TermWidth); }
    // line from 1 to 3
    std::string Line(int record, int line) const
    {
        return Field(record, TermWidth + static_cast<std::size_t>(line - 1) * LineWidth, LineWidth);
    }

private:
    std::string Field(int record, std::size_t offset, std::size_t width) const
    {
        std::string field = bytes_.substr(static_cast<std::size_t>(record - 1) * RecordSize + offset, width);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        return Cp437ToUtf8(field);
    }

    std::string bytes_;
};

}  // namespace wortfix
