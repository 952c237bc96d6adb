// The journal of a record file: the bytes of one overwrite that a kill could
// cut in two, kept beside the file (".NAME.journal") until the overwrite is
// on disk. Its format, its checksum and which file it belongs to.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

// Where the journal of the record file at path lives.
std::filesystem::path JournalPath(const std::filesystem::path& path);

// Pages are 4096 bytes or a multiple of it on every system the program runs
// on; a record within one such stretch is copied by the kernel in one piece.
inline constexpr std::int64_t JournalPageBytes = 4096;

// True when the bytes offset to offset + length - 1 lie on two pages: an
// overwrite of them goes through the journal.
constexpr bool CrossesPage(std::int64_t offset, std::size_t length)
{
    return offset / JournalPageBytes != (offset + static_cast<std::int64_t>(length) - 1) / JournalPageBytes;
}

// In the byte order of the machine, without padding: "WFJOURN1", the
// file's device and inode (8 bytes each), the offset (8, signed), the
// length (8), the bytes, then the 64-bit FNV-1a checksum of all before it.
// It is written in one piece far below a page, so it is there whole or not
// at all.
inline constexpr char JournalMagic[8] = {'W', 'F', 'J', 'O', 'U', 'R', 'N', '1'};
inline constexpr std::size_t JournalHeaderBytes = 8 + 4 * 8;
inline constexpr std::size_t JournalChecksumBytes = 8;

// 64-bit FNV-1a.
std::uint64_t JournalChecksum(std::string_view bytes);

// The journal of an overwrite of bytes at offset in file.
std::string JournalBytes(const struct stat& file, std::int64_t offset, std::string_view bytes);

// How long the journal of a record of length bytes is.
constexpr std::size_t JournalLength(std::size_t length)
{
    return JournalHeaderBytes + length + JournalChecksumBytes;
}

struct JournalEntry {
    std::int64_t offset;
    std::string bytes;

    bool operator==(const JournalEntry&) const = default;
};

// The entry of a journal that is whole and belongs to file; nothing for a
// journal cut short (the write it announces never began), one of another
// record length, or one left by a file that has since been replaced.
std::optional<JournalEntry> ParseJournal(std::string_view journal, const struct stat& file, std::size_t length);

}  // namespace wortfix
