/*
 * Converts an entry between four strings and its 100 stored bytes at fixed offsets, the term at 0
 * and the lines at 19, 46 and 73, with the padding kept in fields read back.
 */
#include "records/entry_record.hh"

#include <cassert>

namespace wortfix {

std::string FitField(std::string_view text, std::size_t width)
{
    // Cuts a longer text; resize then only has to pad a shorter one.
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

std::string EntryRecord::ToBytes() const
{
    std::string bytes;
    bytes.reserve(EntryRecordLength);
    bytes += FitField(term, TermWidth);
    bytes += FitField(line1, LineWidth);
    bytes += FitField(line2, LineWidth);
    bytes += FitField(line3, LineWidth);
    return bytes;
}

EntryRecord EntryRecord::FromBytes(std::string_view bytes)
{
    assert(bytes.size() == EntryRecordLength);
    EntryRecord record;
    record.term = bytes.substr(0, TermWidth);
    record.line1 = bytes.substr(TermWidth, LineWidth);
    record.line2 = bytes.substr(TermWidth + LineWidth, LineWidth);
    record.line3 = bytes.substr(TermWidth + 2 * LineWidth, LineWidth);
    return record;
}

}  // namespace wortfix
