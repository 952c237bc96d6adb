#include "records/data_stamp.hh"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "base/error_text.hh"
#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/entry_record.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"
#include "records/private_library.hh"
#include "records/regular_file.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "UpgradeDataDirectory";
constexpr std::string_view Magic = "WORTFIX-Stempel 1";
constexpr std::string_view Unknown = "unbekannt";

std::string Hex(std::uint64_t value, int digits)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = Digits[value & 15];
    return text;
}

std::optional<std::uint64_t> ParseHex(std::string_view text)
{
    std::uint64_t value = 0;
    if (text.empty() || text.size() > 16) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The first four lines: magic, version, origin and declined set.
std::optional<DataStamp> ParseHead(const std::vector<std::string_view>& lines)
{
    if (lines.size() < 4 || lines[0] != Magic || !lines[1].starts_with("Version ") ||
        !lines[2].starts_with("Stammdaten ") || !lines[3].starts_with("Abgelehnt "))
        return std::nullopt;
    DataStamp stamp;
    stamp.version = std::string(lines[1].substr(8));
    const std::string_view origin = lines[2].substr(11);
    if (origin != Unknown) {
        stamp.origin = ParseHex(origin);
        if (!stamp.origin) return std::nullopt;
    }
    const std::string_view declined = lines[3].substr(10);
    if (declined != "-") {
        stamp.declined = ParseHex(declined);
        if (!stamp.declined) return std::nullopt;
    }
    return stamp;
}

}  // namespace

std::uint64_t DataChecksum(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint32_t RecordChecksum(std::string_view record)
{
    const std::uint64_t hash = DataChecksum(record);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

RecordNumber MasterRecordsEnd(std::string_view file)
{
    const auto count = static_cast<RecordNumber>(file.size() / EntryRecordLength);
    std::string_view header_term;
    if (count >= HeaderRecord)
        header_term = file.substr(static_cast<std::size_t>(HeaderRecord - 1) * EntryRecordLength, TermWidth);
    const PrivateLibrary library = FindPrivateLibrary(count, header_term);
    return library.problem.empty() ? library.first : 0;
}

std::optional<MasterSet> ReadMasterSet(const std::filesystem::path& directory)
{
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error)) return std::nullopt;
    MasterSet set;
    std::string names;
    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        auto file = ReadInstalledFileIfPresent(directory / *DatabaseFileName(DatabaseLetters[i]), Place);
        if (!file || file->size() % EntryRecordLength != 0) return std::nullopt;
        const RecordNumber end = MasterRecordsEnd(*file);
        // An installed database is a whole one: index, header, reserved part.
        if (end < FirstDataRecord) return std::nullopt;
        StampedDatabase& stamped = set.stamped[i];
        stamped.file_checksum = DataChecksum(*file);
        for (RecordNumber n = FirstDataRecord; n < end; ++n)
            stamped.records.push_back(RecordChecksum(
                std::string_view(*file).substr(static_cast<std::size_t>(n - 1) * EntryRecordLength, EntryRecordLength)));
        names += Hex(stamped.file_checksum, 16);
        set.databases[i] = std::move(*file);
    }
    set.info_lines = ReadInstalledFileIfPresent(directory / InfoFileName, Place);
    names += set.info_lines ? Hex(DataChecksum(*set.info_lines), 16) : std::string("-");
    set.checksum = DataChecksum(names);
    return set;
}

DataStamp StampOf(const MasterSet& master, std::string version)
{
    DataStamp stamp;
    stamp.version = std::move(version);
    stamp.origin = master.checksum;
    stamp.databases = master.stamped;
    return stamp;
}

// "WORTFIX-Stempel 1", "Version 3.1", "Stammdaten <hex>|unbekannt",
// "Abgelehnt <hex>|-", then for a known origin one line per database:
// letter, file checksum, the record checksums (8 hex digits each) without
// separators.
std::string StampText(const DataStamp& stamp)
{
    std::string text(Magic);
    text += "\nVersion " + stamp.version + "\n";
    text += "Stammdaten " + (stamp.origin ? Hex(*stamp.origin, 16) : std::string(Unknown)) + "\n";
    text += "Abgelehnt " + (stamp.declined ? Hex(*stamp.declined, 16) : std::string("-")) + "\n";
    if (!stamp.origin) return text;
    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        const StampedDatabase& database = stamp.databases[i];
        text += DatabaseLetters[i];
        text += ' ';
        text += Hex(database.file_checksum, 16);
        text += ' ';
        text.reserve(text.size() + database.records.size() * 8 + 1);
        for (const std::uint32_t record : database.records) text += Hex(record, 8);
        text += "\n";
    }
    return text;
}

std::optional<DataStamp> ParseStamp(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    std::optional<DataStamp> parsed = ParseHead(lines);
    if (!parsed) return std::nullopt;
    DataStamp& stamp = *parsed;
    if (!stamp.origin) return lines.size() == 4 ? std::optional(stamp) : std::nullopt;
    if (lines.size() != 4 + DatabaseLetters.size()) return std::nullopt;
    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        const std::string_view line = lines[4 + i];
        if (line.size() < 19 || line[0] != DatabaseLetters[i] || line[1] != ' ' || line[18] != ' ') return std::nullopt;
        const auto file = ParseHex(line.substr(2, 16));
        const std::string_view records = line.substr(19);
        if (!file || records.size() % 8 != 0) return std::nullopt;
        StampedDatabase& database = stamp.databases[i];
        database.file_checksum = *file;
        for (std::size_t at = 0; at < records.size(); at += 8) {
            const auto record = ParseHex(records.substr(at, 8));
            if (!record) return std::nullopt;
            database.records.push_back(static_cast<std::uint32_t>(*record));
        }
    }
    return parsed;
}

namespace {

// The stamp's bytes, at most limit of them (a stamp is some kilobytes per
// thousand master records; the head is four short lines), or what keeps
// them from being read.
struct StampBytes {
    std::optional<std::string> text;
    std::string damage;
    bool replaceable = true;
};

StampBytes ReadStampBytes(const std::filesystem::path& directory, std::size_t limit)
{
    const auto path = directory / DataStampFileName;
    StampBytes read;
    if (const std::string kind = NonRegularKind(path); !kind.empty()) {
        read.damage = "ist " + kind + ", keine gewöhnliche Datei";
        struct stat named {};
        read.replaceable = !(::lstat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode));
        return read;
    }
    try {
        const int fd = OpenRegularFile(path, O_RDONLY, path.string(), Place);
        if (fd < 0) {
            if (errno != ENOENT) read.damage = "lässt sich nicht lesen: " + ErrorCauseText(errno);
            return read;
        }
        std::string text;
        char buffer[65536];
        while (text.size() < limit) {
            const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                read.damage = "lässt sich nicht lesen: " + ErrorCauseText(errno);
                ::close(fd);
                return read;
            }
            if (got == 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        read.text = std::move(text);
    } catch (const FileError&) {
        read.damage = "ist keine gewöhnliche Datei mehr";  // changed between the check and the open
    }
    return read;
}

// The first four lines, or fewer where the text ends.
std::vector<std::string_view> HeadLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (lines.size() < 4) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

constexpr std::size_t HeadLimit = 4096;

}  // namespace

StampReading ReadDataStampFile(const std::filesystem::path& directory)
{
    StampBytes bytes = ReadStampBytes(directory, std::numeric_limits<std::size_t>::max());
    StampReading reading{std::nullopt, std::move(bytes.damage), bytes.replaceable};
    if (!bytes.text) return reading;
    reading.stamp = ParseStamp(*bytes.text);
    if (!reading.stamp) reading.damage = bytes.text->empty() ? "ist leer" : "ist abgeschnitten oder verändert";
    return reading;
}

std::optional<DataStamp> ReadDataStampHead(const std::filesystem::path& directory)
{
    const StampBytes bytes = ReadStampBytes(directory, HeadLimit);
    if (!bytes.text) return std::nullopt;
    return ParseHead(HeadLines(*bytes.text));
}

std::string DamagedStampText(const std::filesystem::path& directory, const std::string& damage)
{
    return "Der Stempel " + (directory / DataStampFileName).string() + " " + damage +
           "; aus welchen Stammdaten die Wortdaten stammen, ist damit unbekannt. Sie werden wie in einem "
           "Verzeichnis ohne Stempel mit den installierten verglichen, und der Stempel wird neu geschrieben.";
}

namespace {

// What the installed files are without their contents: for each, its size,
// modification time, inode and device, or "-" where it is missing. An
// install or an upgrade of the package changes it.
std::uint64_t InstalledFilesName(const std::filesystem::path& installed)
{
    std::string text;
    const auto add = [&](const std::string& name) {
        struct stat status {};
        text += name;
        if (::stat((installed / name).c_str(), &status) != 0) {
            text += " -\n";
            return;
        }
        // Appended piece by piece: a chain of + here makes GCC 12 warn
        // (-Wrestrict) about an overlap that cannot happen.
        text += ' ';
        text += std::to_string(status.st_size);
        text += ' ';
        text += std::to_string(status.st_mtim.tv_sec);
        text += '.';
        text += std::to_string(status.st_mtim.tv_nsec);
        text += ' ';
        text += std::to_string(status.st_ino);
        text += ' ';
        text += std::to_string(status.st_dev);
        text += '\n';
    };
    for (const char letter : DatabaseLetters) add(*DatabaseFileName(letter));
    add(InfoFileName);
    return DataChecksum(installed.string() + "\n" + text);
}

}  // namespace

std::optional<std::uint64_t> InstalledSetName(const std::filesystem::path& installed,
                                              const std::filesystem::path& data_directory)
{
    const auto cache = data_directory / InstalledSetCacheName;
    const std::string files = Hex(InstalledFilesName(installed), 16);
    std::optional<std::string> cached;
    try {
        cached = ReadFileIfPresent(cache, Place);
    } catch (const FileError&) {
        // Anything but a readable file under the cache's name is no cache.
    }
    if (cached && cached->size() == 34 && cached->substr(0, 16) == files && (*cached)[16] == ' ')
        if (const auto name = ParseHex(std::string_view(*cached).substr(17, 16))) return name;
    const auto set = ReadMasterSet(installed);
    if (!set) return std::nullopt;
    try {
        WriteFileAtomically(cache, files + " " + Hex(set->checksum, 16) + "\n");
    } catch (const FileError&) {
        // A read-only data directory: the name is computed again next time.
    }
    return set->checksum;
}

std::optional<DataStamp> ReadDataStamp(const std::filesystem::path& directory)
{
    return ReadDataStampFile(directory).stamp;
}

void WriteDataStamp(const std::filesystem::path& directory, const DataStamp& stamp)
{
    const auto path = directory / DataStampFileName;
    RemoveStaleTemporaries(path);
    WriteFileAtomically(path, StampText(stamp));
    if (const int failure = SyncDirectory(directory)) throw FileError(failure, directory.string(), Place);
}

}  // namespace wortfix
