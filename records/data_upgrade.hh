// Bringing newer installed master data into a data directory without losing
// the user's work, and the way back: when an update is offered, the choice
// to keep the old data, the stamp of a fresh fill, the update itself (what
// is carried over: data_carry_over; how the set is replaced:
// data_set_replacement), its undo and the completion of one that a kill cut
// short.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/data_set_replacement.hh"
#include "records/data_stamp.hh"
#include "records/lock_wait.hh"

namespace wortfix {

struct UpgradeSummary {
    bool changed = false;  // the set was replaced
    int private_entries = 0;
    int corrections = 0;
    int corrections_private = 0;
    std::string backup;    // the backup directory's name, when changed
    std::string restored;  // an undo: the backup put back in place
    // Older backups removed once the new one was in place, oldest first.
    std::vector<std::string> removed_backups;
    // Databases whose private library cannot be told (nothing is changed
    // then), or why there is nothing to do.
    std::vector<std::string> problems;
    // The stamp could not be read (DamagedStampText): the update compared
    // the data as in a directory without a stamp.
    std::string damaged_stamp;
};

// The one-line report: counts and the backup, in German; after a damaged
// stamp what became of it first, and never that the data were up to date.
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
