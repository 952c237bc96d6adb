// The replacement of a data directory's set (the 26 databases,
// WORTFIX0.DBS, the stamp) by a new one, all or nothing, with the old set kept
// in a dated backup, and the completion or dropping of a replacement that a
// kill cut short. Every replacement keeps these rules:
//
//  1. One at a time: a replacement, an undo and a recovery run under the data
//     directory's own lock (DataDirectoryLock), and each first completes or
//     drops what a killed one left (rule 7) before it reads anything.
//  2. The user's databases are read and replaced under the locks of all 26
//     (WithDatabasesLocked): an entry that a program appends meanwhile waits
//     and then goes to the new file; a missing database is created empty so
//     that it can be locked too.
//  3. The new files are written into the working directory ".wortfix-update"
//     below the data directory, after "SICHERUNG" there, which names the
//     backup about to be made; each is synced and read back against its
//     checksum. Until then nothing of the set is touched.
//  4. The files of the old set are linked (copied where the file system has
//     no links) into the new backup directory "Sicherung-YYYYMMDD-HHMMSS",
//     which is synced with the data directory.
//  5. Only then is "FERTIG" written into the working directory, atomically and
//     synced: the backup's name and the length each database had. From here
//     on the replacement is decided: the new set is the directory's.
//  6. The new files are renamed into place one by one and the data directory
//     synced; then "SICHERUNG" goes, then "FERTIG", then the working
//     directory.
//  7. Recovery: a working directory with "FERTIG" is completed: its remaining
//     files are renamed into place, each database under its own lock after
//     the whole records appended to the current file since the length
//     "FERTIG" names have been added to the new one. A working directory
//     without "FERTIG" is dropped with the backup that "SICHERUNG" names;
//     the old set stays as it is.
//  8. A failure on the way is recovered from at once by rule 7 and then
//     reported (ReplaceSet), so that a kill, a full disk or a failing call at
//     any moment leaves either the old set or the new one, never a mix.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/lock_wait.hh"

namespace wortfix {

// The working directory inside the data directory (rules 3 to 7).
inline constexpr const char* UpgradeStagingName = ".wortfix-update";
// Backups are "Sicherung-YYYYMMDD-HHMMSS" (a "-2", "-3" ... after it when
// one of that second exists), so that their names sort by age.
inline constexpr const char* BackupPrefix = "Sicherung-";

// The data directory's own lock (rule 1), held for the object's lifetime.
class DataDirectoryLock {
public:
    // wait: how a lock another process holds is waited for; nullptr waits
    // until it comes.
    DataDirectoryLock(const std::filesystem::path& directory, LockWait* wait);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    int fd_ = -1;
};

// True when a working directory is there: a replacement was cut short.
bool ReplacementPending(const std::filesystem::path& directory);

// Rule 7, with the directory's lock held. databases_locked: the caller holds
// the databases' locks (a replacement that failed on its way), so nothing
// can have been appended since the decision.
void CompleteOrDropReplacement(const std::filesystem::path& directory, LockWait* wait,
                               bool databases_locked = false);

// Rule 2: runs body with the 26 databases of directory locked, each read
// whole, in letter order.
void WithDatabasesLocked(const std::filesystem::path& directory, LockWait* wait,
                         const std::function<void(const std::array<std::string, 26>&)>& body);

// The files a replacement puts in place, by name in the data directory.
using NamedFiles = std::vector<std::pair<std::string, std::string>>;

// Rules 3 to 6 and 8, with the directory's lock and the databases' locks
// held: puts files in place and returns the name of the backup of what
// they replace. Throws FileError; the old set then stays (before the
// decision) or the new one is complete (after it).
std::string ReplaceSet(const std::filesystem::path& directory, const NamedFiles& files);

// The newest backup directory's name, or nothing.
std::optional<std::string> NewestBackup(const std::filesystem::path& directory);

// Removes the backup directory name (one that ReplaceSet made) and syncs the
// data directory.
void RemoveBackup(const std::filesystem::path& directory, const std::string& name);

// Removes every backup directory older than kept, the newest, which is all
// that an undo takes back; returns the names of those removed, oldest
// first. One that cannot be removed stays and is not named.
std::vector<std::string> RemoveOlderBackups(const std::filesystem::path& directory, const std::string& kept);

}  // namespace wortfix
