#include "tools/wortfix-db/database_builder.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "dictionary/database_files.hh"
#include "dictionary/entry_record.hh"
#include "base/file_error.hh"
#include "dictionary/letter_rules.hh"
#include "dictionary/atomic_file.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

std::string NumberField(RecordNumber number, std::size_t width) { return FitField(std::to_string(number), width); }

std::string BlankRecord() { return std::string(EntryRecordLength, ' '); }

// A database of the directory, locked exclusively while it is open. A missing
// one is created empty first, so that an entry the program appends to it
// meanwhile waits for the lock and then goes to the new file instead of into
// one that the rename drops. Such a file is removed again when the build ends
// without replacing it, unless an entry got into it before the lock.
class LockedDatabase {
public:
    LockedDatabase(const std::filesystem::path& path, const std::string& name) : path_(path), name_(name)
    {
        for (;;) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
            if (fd_ < 0 && (errno == EACCES || errno == EROFS))
                fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd_ >= 0) break;
            if (errno != ENOENT) throw FileError(errno, name_, "BuildDatabases");
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                created_ = true;
                break;
            }
            if (errno != EEXIST) throw FileError(errno, name_, "BuildDatabases");
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                RemoveIfCreatedAndEmpty();
                ::close(fd_);
                throw FileError(error, name_, "BuildDatabases");
            }
        }
    }
    ~LockedDatabase()
    {
        RemoveIfCreatedAndEmpty();
        ::close(fd_);  // releases the lock
    }
    LockedDatabase(const LockedDatabase&) = delete;
    LockedDatabase& operator=(const LockedDatabase&) = delete;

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
    // Only while the name still leads to this file, which has stayed empty:
    // a program that opened it meanwhile creates it anew when it appends.
    void RemoveIfCreatedAndEmpty() const
    {
        if (!created_) return;
        struct stat open_file {};
        struct stat named {};
        if (::fstat(fd_, &open_file) != 0 || open_file.st_size != 0) return;
        if (::stat(path_.c_str(), &named) != 0) return;
        if (open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino) ::unlink(path_.c_str());
    }

    std::filesystem::path path_;
    std::string name_;
    int fd_ = -1;
    bool created_ = false;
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
        const DatabaseImage image{existing[i]->Contents()};
        const RecordNumber count = image.RecordCount();
        const RecordNumber start = image.PrivateStart();
        if (start == 0 || start >= FirstDataRecord) {
            // From the header's number on. A blank header means the program
            // created the file empty: every record is the user's, as its
            // export and full-text search count them too.
            for (RecordNumber n = start == 0 ? 1 : start; n <= count; ++n) kept[i] += image.RecordBytes(n);
            summary.private_entries_kept += static_cast<int>(kept[i].size() / EntryRecordLength);
        } else if (count > 0) {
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
    if (const int failure = SyncDirectory(directory)) throw FileError(failure, directory.string(), "BuildDatabases");
    return summary;
}

}  // namespace wortfix
