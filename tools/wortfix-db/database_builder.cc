#include "tools/wortfix-db/database_builder.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "dictionary/database_files.hh"
#include "dictionary/entry_record.hh"
#include "dictionary/file_error.hh"
#include "dictionary/letter_rules.hh"
#include "tools/wortfix-db/atomic_file.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

std::string NumberField(RecordNumber number, std::size_t width) { return FitField(std::to_string(number), width); }

std::string BlankRecord() { return std::string(EntryRecordLength, ' '); }

// An existing database, locked exclusively while it is open.
class LockedDatabase {
public:
    LockedDatabase(const std::filesystem::path& path, const std::string& name) : name_(name)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            if (errno == ENOENT) return;
            throw FileError(errno, name_, "BuildDatabases");
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) throw FileError(errno, name_, "BuildDatabases");
        }
        exists_ = true;
    }
    ~LockedDatabase()
    {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    LockedDatabase(const LockedDatabase&) = delete;
    LockedDatabase& operator=(const LockedDatabase&) = delete;

    bool Exists() const { return exists_; }

    std::string Contents() const
    {
        std::string contents;
        char buffer[65536];
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(fd_, buffer, sizeof buffer, offset);
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileError(errno, name_, "BuildDatabases");
            }
            if (got == 0) return contents;
            contents.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
    }

private:
    std::string name_;
    int fd_ = -1;
    bool exists_ = false;
};

}  // namespace

std::string LayoutDatabase(const std::vector<SourceEntry>& entries, std::string_view kept_private)
{
    std::array<std::vector<std::pair<GermanKey, const SourceEntry*>>, 27> groups;
    for (const SourceEntry& entry : entries)
        groups[static_cast<std::size_t>(SecondLetterIndex(entry.term[1]))].emplace_back(GermanKeyOf(entry.term), &entry);

    std::string index;
    std::string master;
    RecordNumber next = FirstDataRecord;
    for (int k = 1; k <= 26; ++k) {
        auto& group = groups[static_cast<std::size_t>(k)];
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (group.empty()) {
            index += BlankRecord();
            continue;
        }
        const RecordNumber first = next;
        for (const auto& [key, entry] : group) {
            master += EntryRecord{entry->term, entry->line1, entry->line2, entry->line3}.ToBytes();
            ++next;
        }
        const auto count = static_cast<RecordNumber>(group.size());
        index += EntryRecord{"", NumberField(first, LineWidth), NumberField(next - 1, LineWidth),
                             NumberField(count, LineWidth)}
                     .ToBytes();
    }

    std::string file = std::move(index);
    file += EntryRecord{NumberField(next, TermWidth), "", "", ""}.ToBytes();
    for (RecordNumber n = HeaderRecord + 1; n < FirstDataRecord; ++n) file += BlankRecord();
    file += master;
    file += kept_private;
    return file;
}

BuildSummary BuildDatabases(const std::vector<SourceEntry>& entries, const std::filesystem::path& directory)
{
    BuildSummary summary;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw FileError(error.value(), directory.string(), "BuildDatabases");

    std::array<std::vector<SourceEntry>, 26> by_letter;
    for (const SourceEntry& entry : entries)
        by_letter[static_cast<std::size_t>(DatabaseLetterOf(entry.term) - 'A')].push_back(entry);

    std::array<std::unique_ptr<LockedDatabase>, 26> existing;
    std::array<std::string, 26> kept;
    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        const std::string name = *DatabaseFileName(DatabaseLetters[i]);
        existing[i] = std::make_unique<LockedDatabase>(directory / name, name);
        if (!existing[i]->Exists()) continue;
        const DatabaseImage image{existing[i]->Contents()};
        const RecordNumber count = image.RecordCount();
        const RecordNumber start = image.PrivateStart();
        if (start >= FirstDataRecord) {
            for (RecordNumber n = start; n <= count; ++n) kept[i] += image.RecordBytes(n);
            summary.private_entries_kept += static_cast<int>(kept[i].size() / EntryRecordLength);
        } else if (count >= std::max<RecordNumber>(start, 1)) {
            summary.problems.push_back(name + ": Satz 27 nennt " + std::to_string(start) +
                                       " als Anfang der Privatbank, die Datei hat " + std::to_string(count) +
                                       " Sätze: welche davon Einträge des Benutzers sind, ist nicht zu erkennen. "
                                       "Bitte die Datei sichern und aus dem Verzeichnis entfernen.");
        }
    }
    if (!summary.problems.empty()) return summary;

    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        WriteFileAtomically(directory / *DatabaseFileName(DatabaseLetters[i]), LayoutDatabase(by_letter[i], kept[i]));
        summary.master_entries += static_cast<int>(by_letter[i].size());
    }
    SyncDirectory(directory);
    return summary;
}

}  // namespace wortfix
