// Bringing newer installed master data into a data directory without losing
// the user's work: the carry-over of private entries and corrections into
// the new databases, the all-or-nothing replacement of the set under the
// record layer's lock with the old files kept in a dated backup directory,
// the way back to that backup, and the completion of an update that a kill
// cut short.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/data_stamp.hh"
#include "records/lock_wait.hh"

namespace wortfix {

// The update's working directory inside the data directory: the new files,
// the name of the backup ("SICHERUNG") and, once every new file is complete
// and checked, the mark that the update is decided ("FERTIG").
inline constexpr const char* UpgradeStagingName = ".wortfix-update";
// Backups are "Sicherung-YYYYMMDD-HHMMSS" (a "-2", "-3" ... after it when
// one of that second exists), so that their names sort by age.
inline constexpr const char* BackupPrefix = "Sicherung-";

// One database carried over: the new file and what was carried.
struct CarriedDatabase {
    std::string file;
    int private_entries = 0;      // the user's private library, in its order
    int corrections = 0;          // applied to the same term of the new data
    int corrections_private = 0;  // kept as private entries: no such term any more
    std::string problem;          // not empty: the file does not tell what is the user's
};

// The new database from `master` (an installed file) and the user's file
// `user`, which was filled from the master records that `filled_from`
// names (nothing when no stamp tells): the master part of `master`, the
// user's corrections of master entries applied to the same term (the n-th
// record of a term to the n-th of it), then as private library the user's
// private entries in their order and the corrections whose term is gone.
// Without a stamp that fits, a master part with the same terms in the same
// places as `master` counts as filled from it (a record that differs is a
// correction); otherwise every master record of the user's that `master`
// does not hold as it is becomes a private entry.
CarriedDatabase CarryOverDatabase(std::string_view user, const StampedDatabase* filled_from, std::string_view master);

struct UpgradeSummary {
    bool changed = false;  // the set was replaced
    int private_entries = 0;
    int corrections = 0;
    int corrections_private = 0;
    std::string backup;    // the backup directory's name, when changed
    std::string restored;  // an undo: the backup put back in place
    // Databases whose private library cannot be told (nothing is changed
    // then), or why there is nothing to do.
    std::vector<std::string> problems;
};

// The one-line report: counts and the backup, in German.
std::string UpgradeReport(const UpgradeSummary& summary);

// Completes an update that had decided (every new file in place, the backup
// kept) or drops one that had not (the old files stay, its backup goes).
// Runs before anything else opens the directory's files. wait (in these
// three calls): how a lock another process holds is waited for; nullptr
// waits until it comes.
void RecoverDataUpgrade(const std::filesystem::path& directory, LockWait* wait = nullptr);

// True when the directory holds a stamp and the installed set is neither
// the one it was filled from nor one whose update the user declined.
bool UpgradeOffered(const std::filesystem::path& directory, const MasterSet& installed);
// The same for the installed set's name (MasterSet::checksum), from the
// stamp's head alone.
bool UpgradeOffered(const std::filesystem::path& directory, std::uint64_t installed_name);

// Keeps the old data until the installed data change again.
void DeclineDataUpgrade(const std::filesystem::path& directory, const MasterSet& installed);

// For a directory filled from the installed data that holds no stamp (a
// fresh fill, or one of an older version): a stamp naming the installed set
// when every database holds its terms in their places, else one of unknown
// origin, for which the update is offered. A directory with a stamp is left
// as it is.
void StampFilledDirectory(const std::filesystem::path& directory, const MasterSet& installed);

// Builds the new set from installed and the user's files, all 26 locked
// from their reading to their replacement, and replaces the old set (kept in
// a new backup directory) only once every new file is on disk and checked.
// Throws FileError when a file fails; the old set then stays.
UpgradeSummary UpgradeDataDirectory(const std::filesystem::path& directory, const MasterSet& installed,
                                    LockWait* wait = nullptr);

// Puts the files of the newest backup back in place, the same way, with the
// private entries added since (those the backup does not hold) appended to
// their databases; the set it replaces goes into a backup of its own, and
// the restored backup directory is removed. The restored data count as declined for installed,
// so that the update is not offered again until the installed data change.
UpgradeSummary UndoDataUpgrade(const std::filesystem::path& directory, const std::optional<MasterSet>& installed,
                               LockWait* wait = nullptr);

}  // namespace wortfix
