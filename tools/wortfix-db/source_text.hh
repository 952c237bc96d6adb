// The build's input formats, read and validated: the entry source (UTF-8
// lines term<TAB>line1<TAB>line2<TAB>line3) and the information text (UTF-8,
// one line per record). Everything that would not fit the files exactly is
// a problem with its line number.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

struct SourceProblem {
    int line_number = 0;
    std::string message;  // German, UTF-8
};

// A valid entry in CP437, its fields as written (not yet padded).
struct SourceEntry {
    int line_number = 0;
    std::string term;
    std::string line1;
    std::string line2;
    std::string line3;
};

struct EntrySource {
    std::vector<SourceEntry> entries;
    std::vector<SourceProblem> problems;
};

// Lines starting with # and empty lines are skipped, missing lines are blank.
// A problem: more than four fields, a term over 19 or a line over 27 CP437
// characters, invalid UTF-8, a character without CP437 code or a control
// character, a term without database letter A-Z or without second-letter
// number.
EntrySource ReadEntrySource(std::string_view utf8);

// An entry as the build sorts it, in 16 bytes: where its line begins in the
// source text, and the beginning of its place in the order of its database:
// the second-letter number in the top byte, then the bytes of its German
// sort key from the third on (the first two are the same for all of a
// group). Entries with equal prefixes are told apart by the whole key.
struct SourceLine {
    std::uint64_t prefix = 0;
    std::uint64_t offset = 0;
};

inline constexpr std::size_t SortPrefixFirstByte = 2;
std::uint64_t SortPrefix(int second_letter_index, std::string_view sort_bytes);

// The source validated as ReadEntrySource does it, with the same problems,
// its entries held only as SourceLine, by database letter (A = 0), in the
// order of the text. The text is cut into `threads` parts at line ends,
// indexed side by side; done_with is told of each stretch of text the
// indexing has passed (a mapped file can give its pages back).
struct SourceIndex {
    std::array<std::vector<SourceLine>, 26> by_letter;
    std::vector<SourceProblem> problems;
    long long entries = 0;
};
SourceIndex IndexEntrySource(std::string_view utf8, unsigned threads = 1,
                             const std::function<void(std::string_view)>& done_with = {});

// The record (EntryRecordLength bytes, fields padded) of the valid entry
// whose line begins at offset in utf8; returns its term's length.
std::size_t EntryRecordAt(std::string_view utf8, std::uint64_t offset, char* record);

struct InfoSource {
    std::vector<std::string> lines;  // CP437, each padded to 58 bytes
    std::vector<SourceProblem> problems;
};

// Line n of the text is record n; at most 400 lines of at most 58 characters.
InfoSource ReadInfoSource(std::string_view utf8);

// Text fields hold printable CP437 only: no control character, no DEL.
bool IsPrintable(unsigned char c);

// The lines of a text without their line ends (LF or CR LF), a final line end
// making no extra line; a leading byte order mark is dropped.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace wortfix
