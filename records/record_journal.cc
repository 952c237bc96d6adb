#include "records/record_journal.hh"

#include <cstring>

namespace wortfix {
namespace {

struct JournalHeader {
    char magic[8];
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t offset;
    std::uint64_t length;
};
static_assert(sizeof(JournalHeader) == JournalHeaderBytes, "the header has no padding");

}  // namespace

std::filesystem::path JournalPath(const std::filesystem::path& path)
{
    std::string name(1, '.');
    name += path.filename().string();
    name += ".journal";
    return path.parent_path() / name;
}

std::uint64_t JournalChecksum(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

std::string JournalBytes(const struct stat& file, std::int64_t offset, std::string_view bytes)
{
    JournalHeader header{};
    std::memcpy(header.magic, JournalMagic, sizeof header.magic);
    header.device = static_cast<std::uint64_t>(file.st_dev);
    header.inode = static_cast<std::uint64_t>(file.st_ino);
    header.offset = offset;
    header.length = bytes.size();
    std::string journal(reinterpret_cast<const char*>(&header), sizeof header);
    journal += bytes;
    const std::uint64_t checksum = JournalChecksum(journal);
    journal.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    return journal;
}

std::optional<JournalEntry> ParseJournal(std::string_view journal, const struct stat& file, std::size_t length)
{
    if (journal.size() != JournalLength(length)) return std::nullopt;
    JournalHeader header{};
    std::memcpy(&header, journal.data(), sizeof header);
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, journal.data() + journal.size() - sizeof checksum, sizeof checksum);
    if (std::memcmp(header.magic, JournalMagic, sizeof header.magic) != 0 || header.length != length ||
        header.offset < 0 || checksum != JournalChecksum(journal.substr(0, journal.size() - sizeof checksum)))
        return std::nullopt;
    if (header.device != static_cast<std::uint64_t>(file.st_dev) ||
        header.inode != static_cast<std::uint64_t>(file.st_ino))
        return std::nullopt;
    return JournalEntry{header.offset, std::string(journal.substr(sizeof header, length))};
}

}  // namespace wortfix
