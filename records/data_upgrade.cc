#include "records/data_upgrade.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "base/file_error.hh"
#include "base/german_numbers.hh"
#include "base/version.hh"
#include "records/atomic_file.hh"
#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"
#include "records/lock_wait.hh"
#include "records/private_library.hh"
#include "records/record_file.hh"
#include "records/write_calls.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "UpgradeDataDirectory";
// In the working directory: written last before the renames, removed after.
constexpr const char* DecidedMark = "FERTIG";
constexpr const char* BackupNote = "SICHERUNG";

std::string_view RecordIn(std::string_view file, RecordNumber n)
{
    return file.substr(static_cast<std::size_t>(n - 1) * EntryRecordLength, EntryRecordLength);
}

std::vector<std::string_view> Records(std::string_view file, RecordNumber first, RecordNumber end)
{
    std::vector<std::string_view> records;
    for (RecordNumber n = first; n < end; ++n) records.push_back(RecordIn(file, n));
    return records;
}

std::string_view TermOf(std::string_view record) { return record.substr(0, TermWidth); }

void SyncOrThrow(const std::filesystem::path& directory)
{
    if (const int failure = SyncDirectory(directory)) throw FileError(failure, directory.string(), Place);
}

void RenameOrThrow(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (RecordLayerWriteCalls().rename(from.c_str(), to.c_str()) != 0) throw FileError(errno, to.string(), Place);
}

// The directory's own lock: one update, undo or recovery at a time.
class DirectoryLock {
public:
    DirectoryLock(const std::filesystem::path& directory, LockWait* wait)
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
    ~DirectoryLock() { ::close(fd_); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_ = -1;
};

// The files an update or undo puts in place, by name in the data directory.
using NamedFiles = std::vector<std::pair<std::string, std::string>>;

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

std::string NewBackupName(const std::filesystem::path& directory)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(BackupPrefix) + stamp;
    std::string name = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(directory / name, error)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Orders backups by age: the time in the name, then the number after it.
std::pair<std::string, long> BackupAge(const std::string& name)
{
    const std::size_t timed = std::string_view(BackupPrefix).size() + 15;  // YYYYMMDD-HHMMSS
    if (name.size() <= timed + 1) return {name, 1};
    return {name.substr(0, timed), std::atol(name.c_str() + timed + 1)};
}

// The newest backup directory's name, or nothing.
std::optional<std::string> NewestBackup(const std::filesystem::path& directory)
{
    std::optional<std::string> newest;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsBackupName(name) || !entry.is_directory(error)) continue;
        if (!newest || BackupAge(name) > BackupAge(*newest)) newest = name;
    }
    return newest;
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
    const int fd = ::open(current.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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

// Puts files in place: staged in the working directory, each checked
// against what it should hold, the old set linked into a new backup, the
// decision marked, then renamed one by one. A kill before the mark leaves
// the old set (RecoverDataUpgrade drops the rest), one after it the new
// set (RecoverDataUpgrade completes the renames). Returns the backup's name.
std::string StageAndReplace(const std::filesystem::path& directory, const NamedFiles& files)
{
    const auto staging = directory / UpgradeStagingName;
    std::error_code error;
    if (!std::filesystem::create_directory(staging, error) || error)
        throw FileError(error ? error.value() : EEXIST, staging.string(), Place);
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
    KeepOldSet(directory, directory / backup);
    WriteFileAtomically(staging / DecidedMark, DecisionMark(directory, backup));
    SyncOrThrow(staging);
    // Decided: from here on the new set is the directory's.
    for (const auto& [name, contents] : files) RenameOrThrow(staging / name, directory / name);
    SyncOrThrow(directory);
    ::unlink((staging / BackupNote).c_str());
    ::unlink((staging / DecidedMark).c_str());
    ::rmdir(staging.c_str());
    SyncOrThrow(directory);
    return backup;
}

// databases_locked: the caller holds the databases' locks (an update that
// failed on its way), so nothing can have been appended since the decision.
void RecoverLocked(const std::filesystem::path& directory, LockWait* wait, bool databases_locked = false)
{
    const auto staging = directory / UpgradeStagingName;
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(staging, error))) return;
    if (const auto mark = ReadFileIfPresent(staging / DecidedMark, Place)) {
        const auto lengths = DecidedLengths(*mark);
        std::vector<std::filesystem::path> staged;
        for (const auto& entry : std::filesystem::directory_iterator(staging)) {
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

// StageAndReplace; a failure on the way leaves the old set (before the
// decision) or completes the new one (after it), whatever the failure left.
std::string ReplaceSet(const std::filesystem::path& directory, const NamedFiles& files)
{
    try {
        return StageAndReplace(directory, files);
    } catch (const FileError&) {
        try {
            RecoverLocked(directory, nullptr, true);
        } catch (const FileError&) {
            // The next start completes or drops it; the first failure is the one to report.
        }
        throw;
    }
}

// Runs body with the 26 databases of directory locked, each read whole
// (a missing one created empty, so that an entry appended meanwhile waits
// and then goes to the new file).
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

bool SameTermsInPlace(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (TermOf(a[i]) != TermOf(b[i])) return false;
    return true;
}

// Appends to restored each private entry of current that restored does not
// hold anywhere from record 101 on (every record of a short file): what the
// user added since the update goes back with the undo. Returns how many.
int CarryNewPrivateEntries(std::string_view current, std::string& restored)
{
    const auto count = static_cast<RecordNumber>(current.size() / EntryRecordLength);
    const PrivateLibrary library =
        FindPrivateLibrary(count, count >= HeaderRecord ? TermOf(RecordIn(current, HeaderRecord)) : std::string_view());
    if (!library.problem.empty()) return 0;  // stays in the backup of the replaced set
    const auto restored_count = static_cast<RecordNumber>(restored.size() / EntryRecordLength);
    const RecordNumber first = restored_count < FirstDataRecord - 1 ? 1 : FirstDataRecord;
    const auto held = Records(restored, first, restored_count + 1);
    const std::set<std::string_view> present(held.begin(), held.end());
    std::string added;
    int carried = 0;
    for (RecordNumber n = library.first; n <= count; ++n) {
        if (present.contains(RecordIn(current, n))) continue;
        added += RecordIn(current, n);
        ++carried;
    }
    restored.resize(static_cast<std::size_t>(restored_count) * EntryRecordLength);
    restored += added;
    return carried;
}

}  // namespace

CarriedDatabase CarryOverDatabase(std::string_view user, const StampedDatabase* filled_from, std::string_view master)
{
    CarriedDatabase result;
    const auto count = static_cast<RecordNumber>(user.size() / EntryRecordLength);
    const std::string_view header = count >= HeaderRecord ? TermOf(RecordIn(user, HeaderRecord)) : std::string_view();
    const PrivateLibrary library = FindPrivateLibrary(count, header);
    if (!library.problem.empty()) {
        result.problem = library.problem;
        return result;
    }
    const RecordNumber master_end = MasterRecordsEnd(master);
    const auto theirs = Records(user, FirstDataRecord, library.first);
    const auto installed = Records(master, FirstDataRecord, master_end);
    result.file = std::string(master.substr(0, static_cast<std::size_t>(master_end - 1) * EntryRecordLength));

    // The user's master records that are the user's work, in record order.
    std::vector<std::size_t> corrections;
    std::vector<std::size_t> kept;
    if (filled_from != nullptr && filled_from->records.size() == theirs.size()) {
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (RecordChecksum(theirs[i]) != filled_from->records[i]) corrections.push_back(i);
    } else if (SameTermsInPlace(theirs, installed)) {
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (theirs[i] != installed[i]) corrections.push_back(i);
    } else {
        const std::set<std::string_view> present(installed.begin(), installed.end());
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (!present.contains(theirs[i])) kept.push_back(i);
    }

    // The n-th record of a term among the user's goes to the n-th among the
    // new master records.
    std::map<std::string_view, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < installed.size(); ++i) places[TermOf(installed[i])].push_back(i);
    std::vector<std::size_t> occurrence(theirs.size());
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < theirs.size(); ++i) occurrence[i] = seen[TermOf(theirs[i])]++;

    std::string gone;
    for (const std::size_t i : corrections) {
        const auto place = places.find(TermOf(theirs[i]));
        if (place != places.end() && occurrence[i] < place->second.size()) {
            const std::size_t at = (FirstDataRecord - 1 + place->second[occurrence[i]]) * EntryRecordLength;
            result.file.replace(at + TermWidth, EntryRecordLength - TermWidth, theirs[i].substr(TermWidth));
            ++result.corrections;
        } else {
            gone += theirs[i];
            ++result.corrections_private;
        }
    }
    for (const std::size_t i : kept) {
        gone += theirs[i];
        ++result.corrections_private;
    }
    if (library.first <= count) {
        result.file += user.substr(static_cast<std::size_t>(library.first - 1) * EntryRecordLength,
                                   static_cast<std::size_t>(count - library.first + 1) * EntryRecordLength);
        result.private_entries = static_cast<int>(count - library.first + 1);
    }
    result.file += gone;
    return result;
}

std::string UpgradeReport(const UpgradeSummary& summary)
{
    if (!summary.changed) {
        if (!summary.problems.empty()) return summary.problems.front();
        return "Die Wortdaten sind auf dem Stand der installierten Stammdaten; nichts zu ändern.";
    }
    if (!summary.restored.empty())
        return "Die Wortdaten aus " + summary.restored + " sind zurückgeholt, " +
               Counted(summary.private_entries, "Eintrag", "Einträge") +
               " der Privatbank von seither mitgenommen; die ersetzten Dateien liegen in " + summary.backup + ".";
    return "Wortdaten aktualisiert: " + Counted(summary.private_entries, "Eintrag", "Einträge") +
           " der Privatbank und " + Counted(summary.corrections, "Korrektur", "Korrekturen") + " übernommen, " +
           Counted(summary.corrections_private, "Korrektur", "Korrekturen") +
           " als Eintrag der Privatbank erhalten; die alten Dateien liegen in " + summary.backup + ".";
}

void RecoverDataUpgrade(const std::filesystem::path& directory, LockWait* wait)
{
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(directory / UpgradeStagingName, error)))
        return;
    const DirectoryLock lock(directory, wait);
    RecoverLocked(directory, wait);
}

bool UpgradeOffered(const std::filesystem::path& directory, const MasterSet& installed)
{
    return UpgradeOffered(directory, installed.checksum);
}

bool UpgradeOffered(const std::filesystem::path& directory, std::uint64_t installed_name)
{
    const auto stamp = ReadDataStampHead(directory);
    return stamp && stamp->origin != installed_name && stamp->declined != installed_name;
}

void DeclineDataUpgrade(const std::filesystem::path& directory, const MasterSet& installed)
{
    auto stamp = ReadDataStamp(directory);
    if (!stamp) return;
    stamp->declined = installed.checksum;
    WriteDataStamp(directory, *stamp);
}

void StampFilledDirectory(const std::filesystem::path& directory, const MasterSet& installed)
{
    if (ReadDataStamp(directory)) return;
    DataStamp stamp = StampOf(installed, ProgramVersion);
    for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
        const auto file = ReadFileIfPresent(directory / *DatabaseFileName(DatabaseLetters[i]), Place);
        const std::string_view user = file ? std::string_view(*file) : std::string_view();
        const auto count = static_cast<RecordNumber>(user.size() / EntryRecordLength);
        const PrivateLibrary library =
            FindPrivateLibrary(count, count >= HeaderRecord ? TermOf(RecordIn(user, HeaderRecord)) : std::string_view());
        const std::string& master = installed.databases[i];
        if (!library.problem.empty() || !SameTermsInPlace(Records(user, FirstDataRecord, library.first),
                                                          Records(master, FirstDataRecord, MasterRecordsEnd(master)))) {
            stamp.origin.reset();
            break;
        }
    }
    WriteDataStamp(directory, stamp);
}

UpgradeSummary UpgradeDataDirectory(const std::filesystem::path& directory, const MasterSet& installed,
                                    LockWait* wait)
{
    const DirectoryLock lock(directory, wait);
    RecoverLocked(directory, wait);
    UpgradeSummary summary;
    WithDatabasesLocked(directory, wait, [&](const std::array<std::string, 26>& users) {
        const auto stamp = ReadDataStamp(directory);
        const bool known = stamp && stamp->origin;
        DataStamp next = StampOf(installed, ProgramVersion);
        NamedFiles files;
        bool differs = false;
        for (std::size_t i = 0; i < users.size(); ++i) {
            CarriedDatabase carried =
                CarryOverDatabase(users[i], known ? &stamp->databases[i] : nullptr, installed.databases[i]);
            const std::string name = *DatabaseFileName(DatabaseLetters[i]);
            if (!carried.problem.empty()) {
                summary.problems.push_back(name + ": " + carried.problem +
                                           ": welche Sätze Einträge des Benutzers sind, ist nicht zu erkennen. "
                                           "Bitte die Datei sichern und aus dem Verzeichnis entfernen.");
                continue;
            }
            summary.private_entries += carried.private_entries;
            summary.corrections += carried.corrections;
            summary.corrections_private += carried.corrections_private;
            differs = differs || carried.file != users[i];
            files.emplace_back(name, std::move(carried.file));
        }
        if (!summary.problems.empty()) return;
        if (installed.info_lines) {
            const auto current = ReadFileIfPresent(directory / InfoFileName, Place);
            if (current != installed.info_lines) {
                differs = true;
                files.emplace_back(InfoFileName, *installed.info_lines);
            }
        }
        if (!differs) {
            if (!stamp || stamp->origin != installed.checksum) WriteDataStamp(directory, next);
            return;
        }
        files.emplace_back(DataStampFileName, StampText(next));
        summary.backup = ReplaceSet(directory, files);
        summary.changed = true;
    });
    return summary;
}

UpgradeSummary UndoDataUpgrade(const std::filesystem::path& directory, const std::optional<MasterSet>& installed,
                               LockWait* wait)
{
    const DirectoryLock lock(directory, wait);
    RecoverLocked(directory, wait);
    UpgradeSummary summary;
    const auto restored = NewestBackup(directory);
    if (!restored) {
        summary.problems.push_back("In " + directory.string() + " liegt keine Sicherung (" + BackupPrefix +
                                   "…), die sich zurückholen ließe.");
        return summary;
    }
    const auto from = directory / *restored;
    NamedFiles files;
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        auto contents = ReadFileIfPresent(from / name, Place);
        if (!contents) {
            summary.problems.push_back("Die Sicherung " + *restored + " ist unvollständig: " + name +
                                       " fehlt. Es wurde nichts geändert.");
            return summary;
        }
        files.emplace_back(name, std::move(*contents));
    }
    if (auto info = ReadFileIfPresent(from / InfoFileName, Place)) files.emplace_back(InfoFileName, std::move(*info));
    DataStamp stamp = ReadDataStamp(from).value_or(DataStamp{ProgramVersion, std::nullopt, {}, std::nullopt});
    if (installed) stamp.declined = installed->checksum;
    files.emplace_back(DataStampFileName, StampText(stamp));
    WithDatabasesLocked(directory, wait, [&](const std::array<std::string, 26>& users) {
        for (std::size_t i = 0; i < users.size(); ++i)
            summary.private_entries += CarryNewPrivateEntries(users[i], files[i].second);
        summary.backup = ReplaceSet(directory, files);
        summary.changed = true;
    });
    summary.restored = *restored;
    std::error_code error;
    std::filesystem::remove_all(from, error);
    SyncOrThrow(directory);
    return summary;
}

}  // namespace wortfix
