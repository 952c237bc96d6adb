// The full-text scan: the first occurrence of an upper-cased key in each of
// the four fields of a record, and the walk over the records of one database
// from record 101 on, read in large blocks and examined one by one in record
// order. A block is searched as stored, case folded on the fly: the rarest
// bytes of the key are looked for sixteen or thirty-two places at a time,
// and only where both are found is the whole key compared. No screen code;
// the full-text search drives it through a visitor.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/database_files.hh"
#include "records/entry_record.hh"

namespace wortfix {

// The first occurrence of the key in term, line1, line2, line3: a 1-based
// position within the field, 0 where the key does not occur.
struct FieldPositions {
    std::array<int, 4> position{};

    bool Any() const { return position[0] != 0 || position[1] != 0 || position[2] != 0 || position[3] != 0; }
    bool operator==(const FieldPositions&) const = default;
};

// Where each field of the 100-byte record starts, and how wide it is.
inline constexpr std::array<std::size_t, 4> FieldOffsets = {0, TermWidth, TermWidth + LineWidth,
                                                            TermWidth + 2 * LineWidth};
inline constexpr std::array<std::size_t, 4> FieldWidths = {TermWidth, LineWidth, LineWidth, LineWidth};

// The 256-entry form of UpperCase, built from that one rule.
const std::array<unsigned char, 256>& UpperCaseTable();

// A record of the private library: from the private start on; every record
// when the header is blank (private start 0).
inline bool IsPrivateRecord(RecordNumber n, RecordNumber private_first) { return n >= private_first; }

// Matches one key against records. The key is upper-cased with UpperCase
// (a key that already is stays as it is); the fields are searched whole,
// their trailing blanks included. An empty key matches nothing.
class FullTextMatcher {
public:
    explicit FullTextMatcher(std::string_view key);

    const std::string& Key() const { return key_; }
    // record: the EntryRecordLength bytes as stored.
    FieldPositions Match(std::string_view record) const;
    // The first place in the bytes from..end (as stored) where the key
    // occurs once they are upper-cased, field and record borders
    // disregarded; nullptr if none.
    const char* FindIn(const char* from, const char* end) const;

private:
    // Whether the bytes at `at` upper-case to the key.
    bool KeyAt(const char* at) const;
    const char* FindScalar(const char* from, const char* end) const;
    const char* FindVector(const char* from, const char* end) const;
    const char* FindWide(const char* from, const char* end) const;

    std::string key_;
    // The two places of the key that the search looks for first, the
    // rarest in German text, and for each the bytes that upper-case to the
    // key's byte there (one or two; the first one twice when there is one).
    std::array<std::size_t, 2> anchor_{};
    std::array<std::array<unsigned char, 2>, 2> anchor_bytes_{};
    bool vector_ = false;
};

// Walks records first to last of the open database in record order. The
// records are read in blocks of BlockRecords; the visitor sees each record,
// its number and its positions, and returns false to stop the walk.
class FullTextScanner {
public:
    static constexpr RecordNumber BlockRecords = 2048;

    explicit FullTextScanner(const FullTextMatcher& matcher);

    // visit(RecordNumber n, std::string_view record, const FieldPositions&)
    // -> bool. Returns false when the visitor stopped the walk.
    template <typename Visitor>
    bool Scan(const DatabaseFiles& files, RecordNumber first, RecordNumber last, Visitor&& visit);

private:
    const FullTextMatcher& matcher_;
    std::vector<char> raw_;
};

template <typename Visitor>
bool FullTextScanner::Scan(const DatabaseFiles& files, RecordNumber first, RecordNumber last, Visitor&& visit)
{
    constexpr auto length = static_cast<std::ptrdiff_t>(EntryRecordLength);
    if (first < 1) first = 1;
    for (RecordNumber n = first; n <= last;) {
        const RecordNumber count = last - n + 1 < BlockRecords ? last - n + 1 : BlockRecords;
        files.database.ReadRecords(n, std::span<char>(raw_.data(), static_cast<std::size_t>(count * length)));
        const char* block = raw_.data();
        const char* end = block + count * length;
        // The next place where the key occurs anywhere in the block: every
        // record before the record that holds it has no match.
        const char* next = matcher_.FindIn(block, end);
        for (RecordNumber i = 0; i < count; ++i) {
            const char* record = block + i * length;
            const std::string_view raw(record, EntryRecordLength);
            FieldPositions positions;
            if (next != nullptr && next < record + length) {
                positions = matcher_.Match(raw);
                next = matcher_.FindIn(record + length, end);
            }
            if (!visit(n + i, raw, positions)) return false;
        }
        n += count;
    }
    return true;
}

}  // namespace wortfix
