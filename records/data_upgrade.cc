#include "records/data_upgrade.hh"

#include <array>
#include <string_view>
#include <utility>

#include "base/german_numbers.hh"
#include "base/version.hh"
#include "records/atomic_file.hh"
#include "records/data_carry_over.hh"
#include "records/data_set_replacement.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "UpgradeDataDirectory";

}  // namespace

namespace {

// " Die ältere Sicherung … ist entfernt.", or nothing when none was.
std::string RemovedBackupsText(const std::vector<std::string>& removed)
{
    if (removed.empty()) return {};
    if (removed.size() == 1) return " Die ältere Sicherung " + removed.front() + " ist entfernt.";
    std::string names;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (i > 0) names += i + 1 == removed.size() ? " und " : ", ";
        names += removed[i];
    }
    return " Die älteren Sicherungen " + names + " sind entfernt.";
}

}  // namespace

std::string UpgradeReport(const UpgradeSummary& summary)
{
    if (!summary.changed && !summary.problems.empty()) return summary.problems.front();
    if (!summary.damaged_stamp.empty()) {
        if (summary.changed) {
            UpgradeSummary plain = summary;
            plain.damaged_stamp.clear();
            return summary.damaged_stamp + " " + UpgradeReport(plain);
        }
        return summary.damaged_stamp + " Die Wortdaten bleiben, wie sie sind: " +
               Counted(summary.corrections, "Stammeintrag weicht", "Stammeinträge weichen") +
               " von den installierten Stammdaten ab und " + (summary.corrections == 1 ? "gilt" : "gelten") +
               " ohne Stempel als Korrektur; der Stempel ist neu geschrieben.";
    }
    if (!summary.changed) return "Die Wortdaten sind auf dem Stand der installierten Stammdaten; nichts zu ändern.";
    if (!summary.restored.empty())
        return "Die Wortdaten aus " + summary.restored + " sind zurückgeholt, " +
               Counted(summary.private_entries, "Eintrag", "Einträge") +
               " der Privatbank von seither mitgenommen; die ersetzten Dateien liegen in " + summary.backup + "." +
               RemovedBackupsText(summary.removed_backups);
    return "Wortdaten aktualisiert: " + Counted(summary.private_entries, "Eintrag", "Einträge") +
           " der Privatbank und " + Counted(summary.corrections, "Korrektur", "Korrekturen") + " übernommen, " +
           Counted(summary.corrections_private, "Korrektur", "Korrekturen") +
           " als Eintrag der Privatbank erhalten; die alten Dateien liegen in " + summary.backup + "." +
           RemovedBackupsText(summary.removed_backups);
}

void RecoverDataUpgrade(const std::filesystem::path& directory, LockWait* wait)
{
    if (!ReplacementPending(directory)) return;
    const DataDirectoryLock lock(directory, wait);
    CompleteOrDropReplacement(directory, wait);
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
    const StampReading reading = ReadDataStampFile(directory);
    if (reading.stamp || !reading.replaceable) return;
    DataStamp stamp = StampOf(installed, ProgramVersion);
    // A damaged stamp does not tell where the data came from: the update is
    // offered, and it compares them as in a directory without a stamp.
    if (!reading.damage.empty()) stamp.origin.reset();
    for (std::size_t i = 0; stamp.origin && i < DatabaseLetters.size(); ++i) {
        const auto file = ReadFileIfPresent(directory / *DatabaseFileName(DatabaseLetters[i]), Place);
        if (!HoldsMasterTermsInPlace(file ? std::string_view(*file) : std::string_view(), installed.databases[i])) {
            stamp.origin.reset();
            break;
        }
    }
    WriteDataStamp(directory, stamp);
}

UpgradeSummary UpgradeDataDirectory(const std::filesystem::path& directory, const MasterSet& installed,
                                    LockWait* wait)
{
    const DataDirectoryLock lock(directory, wait);
    CompleteOrDropReplacement(directory, wait);
    UpgradeSummary summary;
    WithDatabasesLocked(directory, wait, [&](const std::array<std::string, 26>& users) {
        const StampReading reading = ReadDataStampFile(directory);
        if (!reading.replaceable) {
            summary.problems.push_back("Der Stempel " + (directory / DataStampFileName).string() + " " +
                                       reading.damage +
                                       " und lässt sich nicht durch einen neuen ersetzen. Bitte ihn umbenennen "
                                       "oder entfernen und die Aktualisierung wiederholen.");
            return;
        }
        if (!reading.damage.empty()) summary.damaged_stamp = DamagedStampText(directory, reading.damage);
        const std::optional<DataStamp>& stamp = reading.stamp;
        DataStamp next = StampOf(installed, ProgramVersion);
        CarriedSet carried = CarryOverSet(stamp ? &*stamp : nullptr, users, installed);
        summary.problems = std::move(carried.problems);
        if (!summary.problems.empty()) return;
        summary.private_entries = carried.private_entries;
        summary.corrections = carried.corrections;
        summary.corrections_private = carried.corrections_private;
        NamedFiles files;
        bool differs = false;
        for (std::size_t i = 0; i < users.size(); ++i) {
            differs = differs || carried.databases[i].file != users[i];
            files.emplace_back(*DatabaseFileName(DatabaseLetters[i]), std::move(carried.databases[i].file));
        }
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
    if (summary.changed) summary.removed_backups = RemoveOlderBackups(directory, summary.backup);
    return summary;
}

UpgradeSummary UndoDataUpgrade(const std::filesystem::path& directory, const std::optional<MasterSet>& installed,
                               LockWait* wait)
{
    const DataDirectoryLock lock(directory, wait);
    CompleteOrDropReplacement(directory, wait);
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
    RemoveBackup(directory, *restored);
    summary.removed_backups = RemoveOlderBackups(directory, summary.backup);
    return summary;
}

}  // namespace wortfix
