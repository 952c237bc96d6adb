#include "records/full_text_scan.hh"

#include <cstring>

#include "records/letter_rules.hh"

namespace wortfix {

const std::array<unsigned char, 256>& UpperCaseTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> upper{};
        for (int code = 0; code < 256; ++code)
            upper[static_cast<std::size_t>(code)] = static_cast<unsigned char>(UpperCase(static_cast<char>(code)));
        return upper;
    }();
    return table;
}

void UpperCaseBytes(const char* from, char* to, std::size_t count)
{
    const unsigned char* table = UpperCaseTable().data();
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    auto* out = reinterpret_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < count; ++i) out[i] = table[in[i]];
}

FullTextMatcher::FullTextMatcher(std::string_view key) : key_(UpperCase(key)) {}

FieldPositions FullTextMatcher::Match(std::string_view record) const
{
    char upper[EntryRecordLength];
    const std::size_t size = record.size() < EntryRecordLength ? record.size() : EntryRecordLength;
    UpperCaseBytes(record.data(), upper, size);
    std::memset(upper + size, 0, EntryRecordLength - size);
    return MatchUpper(upper);
}

FieldPositions FullTextMatcher::MatchUpper(const char* upper_record) const
{
    FieldPositions positions;
    if (key_.empty()) return positions;
    for (std::size_t k = 0; k < 4; ++k) {
        const char* field = upper_record + FieldOffsets[k];
        const void* found = ::memmem(field, FieldWidths[k], key_.data(), key_.size());
        if (found != nullptr) positions.position[k] = static_cast<int>(static_cast<const char*>(found) - field) + 1;
    }
    return positions;
}

const char* FullTextMatcher::FindIn(const char* from, const char* end) const
{
    if (key_.empty() || from >= end) return nullptr;
    return static_cast<const char*>(
        ::memmem(from, static_cast<std::size_t>(end - from), key_.data(), key_.size()));
}

FullTextScanner::FullTextScanner(const FullTextMatcher& matcher)
    : matcher_(matcher),
      raw_(static_cast<std::size_t>(BlockRecords) * EntryRecordLength),
      upper_(static_cast<std::size_t>(BlockRecords) * EntryRecordLength)
{
}

void FullTextScanner::Fill(const DatabaseFiles& files, RecordNumber n, RecordNumber count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * EntryRecordLength;
    files.ReadRecords(n, std::span<char>(raw_.data(), bytes));
    UpperCaseBytes(raw_.data(), upper_.data(), bytes);
}

}  // namespace wortfix
