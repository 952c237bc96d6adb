#include "records/directory_listing.hh"
#include "records/data_set_replacement.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <span>

#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/data_stamp.hh"
#include "records/entry_record.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"
#include "records/record_file.hh"
#include "records/regular_file.hh"
#include "records/write_calls.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "UpgradeDataDirectory";
// In the working directory: written last before the renames, removed after.
constexpr const char* DecidedMark = "FERTIG";
constexpr const char* BackupNote = "SICHERUNG";

void SyncOrThrow(const std::filesystem::path& directory)
{
    if (const int failure = SyncDirectory(directory)) throw FileError(failure, directory.string(), Place);
}

void RenameOrThrow(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (RecordLayerWriteCalls().rename(from.c_str(), to.c_str()) != 0) throw FileError(errno, to.string(), Place);
}

// The names of the set: the 26 databases, the information lines, the stamp.
std::vector<std::string> SetNames()
{
    std::vector<std::string> names;
    for (const char letter : DatabaseLetters) names.push_back(*DatabaseFileName(letter));
    names.emplace_back(InfoFileName);
    names.emplace_back(DataStampFileName);
    return names;
}

bool IsBackupName(std::string_view name)
{
    return name.starts_with(BackupPrefix) && name.size() > std::string_view(BackupPrefix).size() &&
           name.find('/') == std::string_view::npos;
}

// Exactly the form NewBackupName gives: "Sicherung-YYYYMMDD-HHMMSS", perhaps
// with "-N". Only such a directory is ever removed as an older backup, so
// that one the user named "Sicherung-Fotos" stays.
bool IsDatedBackupName(std::string_view name)
{
    if (!name.starts_with(BackupPrefix)) return false;
    name.remove_prefix(std::string_view(BackupPrefix).size());
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (name.size() < 15 || !digits(name.substr(0, 8)) || name[8] != '-' || !digits(name.substr(9, 6))) return false;
    return name.size() == 15 || (name[15] == '-' && digits(name.substr(16)));
}

// Orders backups by age: the time in the name, then the number after it.
std::pair<std::string, long> BackupAge(const std::string& name)
{
    const std::size_t timed = std::string_view(BackupPrefix).size() + 15;  // YYYYMMDD-HHMMSS
    if (name.size() <= timed + 1) return {name, 1};
    return {name.substr(0, timed), std::atol(name.c_str() + timed + 1)};
}

// A name that sorts after every backup of the same second, even one whose
// elder namesakes were removed since: the newest backup is always the one
// an undo takes back, and the one the removal of older ones keeps.
std::string NewBackupName(const std::filesystem::path& directory)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(BackupPrefix) + stamp;
    long last = 0;  // the highest number of this second taken; the bare name is 1
    for (const auto& entry : DirectoryEntries(directory, Place)) {
        const std::string name = entry.path().filename().string();
        if (!IsDatedBackupName(name)) continue;
        const auto [time, number] = BackupAge(name);
        if (time == base) last = std::max(last, number);
    }
    std::string name = last == 0 ? base : base + "-" + std::to_string(last + 1);
    std::error_code error;
    for (long n = last + 2; std::filesystem::exists(std::filesystem::symlink_status(directory / name, error)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}


// Links (or, where the file system has no links, copies) every file of the
// set that exists into the backup directory.
void KeepOldSet(const std::filesystem::path& directory, const std::filesystem::path& backup)
{
    std::error_code error;
    if (!std::filesystem::create_directory(backup, error) || error)
        throw FileError(error ? error.value() : EEXIST, backup.string(), Place);
    for (const std::string& name : SetNames()) {
        const auto from = directory / name;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(from, error))) continue;
        const auto to = backup / name;
        if (RecordLayerWriteCalls().link(from.c_str(), to.c_str()) == 0) continue;
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK)
            throw FileError(errno, to.string(), Place);
        const auto contents = ReadFileIfPresent(from, Place);
        WriteFileAtomically(to, contents ? *contents : std::string());
    }
    SyncOrThrow(backup);
    SyncOrThrow(directory);
}

// The decision mark: the backup's name, then the length each database had
// when the decision was taken ("WORTFIXA.DBS 123400"), so that a completion
// after a kill can carry over what another process appended meanwhile.
std::string DecisionMark(const std::filesystem::path& directory, const std::string& backup)
{
    std::string mark = backup + "\n";
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        std::error_code error;
        const auto size = std::filesystem::file_size(directory / name, error);
        if (!error) mark += name + " " + std::to_string(size) + "\n";
    }
    return mark;
}

std::map<std::string, std::uintmax_t> DecidedLengths(std::string_view mark)
{
    std::map<std::string, std::uintmax_t> lengths;
    std::size_t start = mark.find('\n');
    while (start != std::string_view::npos && start + 1 < mark.size()) {
        const std::size_t end = mark.find('\n', start + 1);
        const std::string_view line = mark.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        if (const std::size_t blank = line.find(' '); blank != std::string_view::npos)
            lengths[std::string(line.substr(0, blank))] = std::strtoull(std::string(line.substr(blank + 1)).c_str(), nullptr, 10);
        start = end;
    }
    return lengths;
}

bool IsDatabaseFileName(std::string_view name)
{
    return name.size() == 12 && name.starts_with("WORTFIX") && name.ends_with(".DBS") && IsDatabaseLetter(name[7]);
}

// Renames the staged database over the current one under the current one's
// lock, after appending to it the whole records the current file gained
// since the decision: entries a program that was already running added
// between a killed update and its completion.
void CompleteDatabase(const std::filesystem::path& staged, const std::filesystem::path& current,
                      std::optional<std::uintmax_t> decided_length, LockWait* wait)
{
    const int fd = OpenRegularFile(current, O_RDONLY, current.string(), Place);
    if (fd < 0) {
        if (errno != ENOENT) throw FileError(errno, current.string(), Place);
        RenameOrThrow(staged, current);
        return;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    LockExclusively(fd, current.filename().string(), Place, wait);
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw FileError(errno, current.string(), Place);
    const auto length = static_cast<std::uintmax_t>(status.st_size);
    if (decided_length && length > *decided_length) {
        const std::uintmax_t whole = (length - *decided_length) / EntryRecordLength * EntryRecordLength;
        std::string gained(static_cast<std::size_t>(whole), '\0');
        std::size_t got = 0;
        while (got < gained.size()) {
            const ssize_t n = ::pread(fd, gained.data() + got, gained.size() - got,
                                      static_cast<off_t>(*decided_length + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw FileError(n < 0 ? errno : EIO, current.string(), Place);
            got += static_cast<std::size_t>(n);
        }
        auto contents = ReadFileIfPresent(staged, Place);
        if (!contents) throw FileError(ENOENT, staged.string(), Place);
        *contents += gained;
        AtomicFile file(staged);
        file.Write(*contents);
        file.Commit();
    }
    RenameOrThrow(staged, current);
}

// Anything but a directory under the working directory's name (a file, a
// link) is nothing an update left: it stays as it is and is named.
FileError StagingOccupied(const std::filesystem::path& staging)
{
    const std::string kind = NonRegularKind(staging);
    const std::string name = staging.filename().string();
    return FileError::Described(EEXIST, staging.string(), Place,
                                "Die Aktualisierung braucht " + staging.string() +
                                    " als Arbeitsverzeichnis, dort liegt aber " +
                                    (kind.empty() ? std::string("eine Datei") : kind) + ". Bitte " + name +
                                    " entfernen oder umbenennen und die Aktualisierung wiederholen; es wurde "
                                    "nichts geändert.");
}

// Rules 3 to 6; a kill before the mark leaves the old set, one after it the
// new set (rule 7 drops or completes the rest). Returns the backup's name.
std::string StageAndReplace(const std::filesystem::path& directory, const NamedFiles& files)
{
    // Rule 3.
    const auto staging = directory / UpgradeStagingName;
    std::error_code error;
    if (!std::filesystem::create_directory(staging, error) || error) {
        if (!error || error == std::errc::file_exists) throw StagingOccupied(staging);
        throw FileError(error.value(), staging.string(), Place);
    }
    SyncOrThrow(directory);
    const std::string backup = NewBackupName(directory);
    WriteFileAtomically(staging / BackupNote, backup + "\n");
    for (const auto& [name, contents] : files) {
        AtomicFile file(staging / name);
        file.Write(contents);
        file.Commit();
    }
    SyncOrThrow(staging);
    for (const auto& [name, contents] : files) {
        const auto written = ReadFileIfPresent(staging / name, Place);
        if (!written || written->size() != contents.size() || DataChecksum(*written) != DataChecksum(contents))
            throw FileError(EIO, (staging / name).string(), Place);
    }
    // Rule 4.
    KeepOldSet(directory, directory / backup);
    // Rule 5: decided; from here on the new set is the directory's.
    WriteFileAtomically(staging / DecidedMark, DecisionMark(directory, backup));
    SyncOrThrow(staging);
    // Rule 6.
    for (const auto& [name, contents] : files) RenameOrThrow(staging / name, directory / name);
    SyncOrThrow(directory);
    ::unlink((staging / BackupNote).c_str());
    ::unlink((staging / DecidedMark).c_str());
    ::rmdir(staging.c_str());
    SyncOrThrow(directory);
    return backup;
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory, LockWait* wait)
{
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throw FileError(errno, directory.string(), Place);
    try {
        LockExclusively(fd_, directory.string(), Place, wait);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

DataDirectoryLock::~DataDirectoryLock() { ::close(fd_); }

bool ReplacementPending(const std::filesystem::path& directory)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::symlink_status(directory / UpgradeStagingName, error));
}

void CompleteOrDropReplacement(const std::filesystem::path& directory, LockWait* wait, bool databases_locked)
{
    if (!ReplacementPending(directory)) return;
    const auto staging = directory / UpgradeStagingName;
    std::error_code error;
    if (const auto mark = ReadFileIfPresent(staging / DecidedMark, Place)) {
        const auto lengths = DecidedLengths(*mark);
        std::vector<std::filesystem::path> staged;
        for (const auto& entry : DirectoryEntries(staging, Place)) {
            const std::string name = entry.path().filename().string();
            if (name == DecidedMark || name == BackupNote || !entry.is_regular_file(error)) continue;
            if (name.starts_with(".")) continue;  // an atomic write's leftover
            staged.push_back(entry.path());
        }
        for (const auto& path : staged) {
            const std::string name = path.filename().string();
            if (IsDatabaseFileName(name) && !databases_locked) {
                const auto found = lengths.find(name);
                CompleteDatabase(path, directory / name,
                                 found == lengths.end() ? std::nullopt : std::optional(found->second), wait);
            } else {
                RenameOrThrow(path, directory / name);
            }
        }
        SyncOrThrow(directory);
        // The note goes before the mark: a working directory with a note
        // and no mark is an undecided update whose backup is dropped.
        ::unlink((staging / BackupNote).c_str());
        SyncOrThrow(staging);
        ::unlink((staging / DecidedMark).c_str());
    } else if (const auto note = ReadFileIfPresent(staging / BackupNote, Place)) {
        const std::string name = note->substr(0, note->find('\n'));
        // Links to the files that stay: the old set is untouched.
        if (IsBackupName(name)) std::filesystem::remove_all(directory / name, error);
        SyncOrThrow(directory);
    }
    std::filesystem::remove_all(staging, error);
    if (error) throw FileError(error.value(), staging.string(), Place);
    SyncOrThrow(directory);
}

std::string ReplaceSet(const std::filesystem::path& directory, const NamedFiles& files)
{
    try {
        return StageAndReplace(directory, files);
    } catch (const FileError&) {
        try {
            CompleteOrDropReplacement(directory, nullptr, true);
        } catch (const FileError&) {
            // The next start completes or drops it; the first failure is the one to report.
        }
        throw;
    }
}

void WithDatabasesLocked(const std::filesystem::path& directory, LockWait* wait,
                         const std::function<void(const std::array<std::string, 26>&)>& body)
{
    std::array<RecordFile, 26> files;
    std::array<std::string, 26> contents;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto path = directory / *DatabaseFileName(DatabaseLetters[i]);
        RemoveStaleTemporaries(path);
        files[i].Open(path, EntryRecordLength, RecordFile::Access::ReadWrite, path.filename().string(), Place);
        files[i].SetLockWait(wait);
    }
    const std::function<void(std::size_t)> hold = [&](std::size_t i) {
        if (i == files.size()) {
            body(contents);
            return;
        }
        files[i].Update(
            [&](LockedRecords& records) {
                contents[i].assign(static_cast<std::size_t>(records.RecordCount()) * EntryRecordLength, '\0');
                records.ReadRecords(1, std::span<char>(contents[i].data(), contents[i].size()));
                hold(i + 1);
            },
            Place);
    };
    hold(0);
}

std::optional<std::string> NewestBackup(const std::filesystem::path& directory)
{
    std::optional<std::string> newest;
    std::error_code error;
    for (const auto& entry : DirectoryEntries(directory, Place)) {
        const std::string name = entry.path().filename().string();
        if (!IsBackupName(name) || !entry.is_directory(error)) continue;
        if (!newest || BackupAge(name) > BackupAge(*newest)) newest = name;
    }
    return newest;
}

void RemoveBackup(const std::filesystem::path& directory, const std::string& name)
{
    std::error_code error;
    std::filesystem::remove_all(directory / name, error);
    SyncOrThrow(directory);
}

std::vector<std::string> RemoveOlderBackups(const std::filesystem::path& directory, const std::string& kept)
{
    std::vector<std::string> older;
    std::error_code error;
    for (const auto& entry : DirectoryEntries(directory, Place)) {
        const std::string name = entry.path().filename().string();
        if (IsDatedBackupName(name) && entry.is_directory(error) && BackupAge(name) < BackupAge(kept))
            older.push_back(name);
    }
    std::sort(older.begin(), older.end(),
              [](const std::string& a, const std::string& b) { return BackupAge(a) < BackupAge(b); });
    std::vector<std::string> removed;
    for (const std::string& name : older) {
        std::filesystem::remove_all(directory / name, error);
        if (!error) removed.push_back(name);
    }
    if (!removed.empty()) SyncOrThrow(directory);
    return removed;
}

}  // namespace wortfix
