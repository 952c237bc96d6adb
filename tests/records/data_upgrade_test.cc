// The update of a data directory to newer master data: the carry-over of
// private entries and corrections, directories with and without a stamp,
// the choice to keep the old data, the undo, and a kill or a full disk at
// every write, sync, link and rename of an update or undo.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <map>
#include <string>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "records/data_stamp.hh"
#include "records/data_upgrade.hh"
#include "records/database_files.hh"
#include "records/explanation_correction.hh"
#include "records/private_library.hh"
#include "records/write_calls.hh"
#include "tests/support/child_process.hh"
#include "tests/support/master_sets.hh"
#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/database_builder.hh"

namespace wortfix {
namespace {

void BuildSet(const std::filesystem::path& directory, const std::string& source)
{
    ASSERT_TRUE(ReadEntrySource(source).problems.empty());
    ASSERT_TRUE(BuildDatabases(source, directory).problems.empty());
}

MasterSet MasterOf(const std::filesystem::path& directory)
{
    auto set = ReadMasterSet(directory);
    if (!set) throw std::runtime_error("no master set in " + directory.string());
    return *set;
}

void AppendPrivate(const std::filesystem::path& directory, const std::vector<std::string>& fields)
{
    DatabaseFiles files(directory);
    ASSERT_TRUE(AddPrivateEntry(files, {Cp437(fields[0]), Cp437(fields[1]), Cp437(fields[2]), Cp437(fields[3])}));
}

// The user's work on a directory, through the record layer as the program
// stores it: private entries appended, line 1 of master entries rewritten.
void DoUserWork(const std::filesystem::path& directory)
{
    for (const UserEntry& entry : UserPrivateEntries) AppendPrivate(directory, {entry.term, entry.line1, "", ""});
    for (const UserEntry& correction : UserCorrections) {
        DatabaseFiles files(directory);
        ASSERT_TRUE(files.database.Open(correction.term[0]));
        const std::string term = FitField(correction.term, TermWidth);
        RecordNumber n = FirstDataRecord;
        while (n <= files.database.RecordCount() && files.database.ReadRecord(n).term != term) ++n;
        const EntryRecord old = files.database.ReadRecord(n);
        ASSERT_EQ(old.term, term);
        ASSERT_EQ(CorrectExplanation(files.database, n, term, {Cp437(correction.line1), old.line2, old.line3}),
                  CorrectionResult::Stored);
    }
}

// The databases a directory must hold: master part from source, then the
// private entries of each letter in their order.
std::map<std::string, std::string> Expected(const std::string& source,
                                            const std::map<char, std::vector<std::vector<std::string>>>& privates)
{
    TemporaryDirectory directory;
    BuildSet(directory.path(), source);
    for (const auto& [letter, entries] : privates)
        for (const auto& entry : entries) AppendPrivate(directory.path(), entry);
    return DatabaseSnapshot(directory.path());
}

bool HasStaging(const std::filesystem::path& directory)
{
    return std::filesystem::exists(directory / UpgradeStagingName);
}

std::vector<std::string> Backups(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(BackupPrefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An installed old and new set and a data directory filled from the old one
// with the user's work in it; stamped as the program's first start stamps it.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildSet(old_master_.path(), OldMasterSource);
        BuildSet(new_master_.path(), NewMasterSource);
        for (const auto& [name, bytes] : DatabaseSnapshot(old_master_.path())) WriteBytes(data_ / name, bytes);
    }

    void Stamp() { StampFilledDirectory(data_.path(), MasterOf(old_master_.path())); }

    TemporaryDirectory old_master_;
    TemporaryDirectory new_master_;
    TemporaryDirectory data_;
};

TEST_F(Upgrade, CarriesPrivateEntriesAndCorrectionsIntoTheNewDataAndKeepsTheOldFiles)
{
    Stamp();
    DoUserWork(data_.path());
    const auto before = DatabaseSnapshot(data_.path());
    const MasterSet installed = MasterOf(new_master_.path());
    ASSERT_TRUE(UpgradeOffered(data_.path(), installed));

    const UpgradeSummary summary = UpgradeDataDirectory(data_.path(), installed);
    ASSERT_TRUE(summary.changed) << UpgradeReport(summary);
    EXPECT_EQ(SnapshotDifferences(Expected(UpdatedMasterSource, UpdatedPrivateEntries), DatabaseSnapshot(data_.path())),
              "");
    EXPECT_EQ(UpgradeReport(summary),
              "Wortdaten aktualisiert: 2 Einträge der Privatbank und 2 Korrekturen übernommen, 1 Korrektur als Eintrag "
              "der Privatbank erhalten; die alten Dateien liegen in " +
                  summary.backup + ".");
    ASSERT_EQ(Backups(data_.path()), std::vector<std::string>{summary.backup});
    EXPECT_EQ(SnapshotDifferences(before, DatabaseSnapshot(data_ / summary.backup)), "");
    EXPECT_FALSE(HasStaging(data_.path()));
    EXPECT_FALSE(UpgradeOffered(data_.path(), installed));

    // The stamp names the new set's own records: the corrections stay
    // corrections for the next update, and a second run changes nothing.
    const UpgradeSummary again = UpgradeDataDirectory(data_.path(), installed);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(Backups(data_.path()).size(), 1u);
    const UpgradeSummary back = UpgradeDataDirectory(data_.path(), MasterOf(old_master_.path()));
    EXPECT_EQ(back.corrections, 2);  // Haus and Hut; Dach is a private entry now
    EXPECT_EQ(back.private_entries, 3);
}

TEST_F(Upgrade, WithoutAStampEachDatabaseCountsAsFilledFromTheSetItResemblesOrKeepsWhatTheSetLacks)
{
    // Filled by an older version: no stamp. B and H hold the new set's terms
    // in their places (their differing records count as corrections, old
    // explanations included); A, D and Z do not, so every record there that
    // the new set lacks is kept as a private entry.
    DoUserWork(data_.path());
    const MasterSet installed = MasterOf(new_master_.path());
    StampFilledDirectory(data_.path(), installed);
    const auto stamp = ReadDataStamp(data_.path());
    ASSERT_TRUE(stamp);
    EXPECT_FALSE(stamp->origin) << "the directory resembles the installed set only in part";
    EXPECT_TRUE(UpgradeOffered(data_.path(), installed));

    const UpgradeSummary summary = UpgradeDataDirectory(data_.path(), installed);
    ASSERT_TRUE(summary.changed) << UpgradeReport(summary);
    std::string master = UpdatedMasterSource;
    master.replace(master.find("Birne\tFrucht des\tBirnbaums"), 26, "Birne\tFrucht\t(alt)");
    auto privates = UpdatedPrivateEntries;
    privates['Z'] = {{"Zaun", "Grenze aus Latten", "", ""}};
    EXPECT_EQ(SnapshotDifferences(Expected(master, privates), DatabaseSnapshot(data_.path())), "");
    EXPECT_EQ(summary.corrections, 3);          // Birne, Haus, Hut
    EXPECT_EQ(summary.corrections_private, 2);  // Dach, Zaun
}

TEST_F(Upgrade, AFreshFillIsStampedWithItsSetAndOffersNothing)
{
    const MasterSet installed = MasterOf(old_master_.path());
    StampFilledDirectory(data_.path(), installed);
    const auto stamp = ReadDataStamp(data_.path());
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->origin, installed.checksum);
    EXPECT_FALSE(UpgradeOffered(data_.path(), installed));
    EXPECT_TRUE(UpgradeOffered(data_.path(), MasterOf(new_master_.path())));
}

TEST_F(Upgrade, KeepingTheOldDataHoldsUntilTheInstalledDataChangeAgain)
{
    Stamp();
    const auto before = DatabaseSnapshot(data_.path());
    DeclineDataUpgrade(data_.path(), MasterOf(new_master_.path()));
    EXPECT_FALSE(UpgradeOffered(data_.path(), MasterOf(new_master_.path())));
    EXPECT_EQ(DatabaseSnapshot(data_.path()), before);

    TemporaryDirectory third;
    BuildSet(third.path(), NewMasterSource + "Igel\tstachelig\n");
    EXPECT_TRUE(UpgradeOffered(data_.path(), MasterOf(third.path())));
}

TEST_F(Upgrade, UndoPutsTheBackupBackAndKeepsTheReplacedSet)
{
    Stamp();
    DoUserWork(data_.path());
    const auto before = DatabaseSnapshot(data_.path());
    const MasterSet installed = MasterOf(new_master_.path());
    const UpgradeSummary upgraded = UpgradeDataDirectory(data_.path(), installed);
    ASSERT_TRUE(upgraded.changed);
    // An entry added on the new data goes back with the undo.
    AppendPrivate(data_.path(), {"Hummel", "summt", "", ""});
    const auto after = DatabaseSnapshot(data_.path());

    const UpgradeSummary undone = UndoDataUpgrade(data_.path(), installed);
    ASSERT_TRUE(undone.changed) << UpgradeReport(undone);
    EXPECT_EQ(undone.restored, upgraded.backup);
    EXPECT_EQ(undone.private_entries, 1);
    auto expected = before;
    expected["WORTFIXH.DBS"] += RecordBytes("Hummel", "summt");
    EXPECT_EQ(SnapshotDifferences(expected, DatabaseSnapshot(data_.path())), "");
    ASSERT_EQ(Backups(data_.path()), std::vector<std::string>{undone.backup});
    EXPECT_EQ(SnapshotDifferences(after, DatabaseSnapshot(data_ / undone.backup)), "");
    // Undone means declined: no offer until the installed data change.
    EXPECT_FALSE(UpgradeOffered(data_.path(), installed));
    EXPECT_TRUE(UpgradeOffered(data_.path(), MasterOf(old_master_.path())) ||
                ReadDataStamp(data_.path())->origin == MasterOf(old_master_.path()).checksum);

    TemporaryDirectory empty;
    EXPECT_FALSE(UndoDataUpgrade(empty.path(), installed).changed);
}

TEST(DataStamp, ReadsBackWhatItWritesAndRefusesAStampCutShort)
{
    DataStamp stamp;
    stamp.version = "3.1";
    stamp.origin = 0x0123456789abcdefULL;
    stamp.declined = 42;
    stamp.databases[0] = {7, {1, 0xffffffffu}};
    stamp.databases[25] = {9, {}};
    const std::string text = StampText(stamp);
    EXPECT_EQ(ParseStamp(text), stamp);
    EXPECT_FALSE(ParseStamp(text.substr(0, text.size() - 1)));
    EXPECT_FALSE(ParseStamp(text.substr(0, text.size() - 5)));
    DataStamp unknown{"3.1", std::nullopt, {}, std::nullopt};
    EXPECT_EQ(ParseStamp(StampText(unknown)), unknown);
}

TEST(DataStamp, TheHeadAloneGivesOriginAndDeclinedSet)
{
    TemporaryDirectory directory;
    DataStamp stamp;
    stamp.version = "3.1";
    stamp.origin = 5;
    stamp.declined = 6;
    stamp.databases[3] = {7, {1, 2}};
    WriteDataStamp(directory.path(), stamp);
    const auto head = ReadDataStampHead(directory.path());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->origin, stamp.origin);
    EXPECT_EQ(head->declined, stamp.declined);
    EXPECT_FALSE(ReadDataStampHead(directory / "fehlt"));
}

// The set's name is taken from the cache while the installed files stand
// unchanged (a cache made up here shows that it is used), computed anew when
// they change, and computed where no cache can be written.
TEST_F(Upgrade, TheInstalledSetIsReadWholeOnlyWhenItsFilesChanged)
{
    const std::uint64_t old_name = MasterOf(old_master_.path()).checksum;
    EXPECT_EQ(InstalledSetName(old_master_.path(), data_.path()), old_name);
    const auto cache = data_ / InstalledSetCacheName;
    std::string cached = ReadBytes(cache);
    ASSERT_EQ(cached.size(), 34u);
    cached.replace(17, 16, "00000000000000aa");
    WriteBytes(cache, cached);
    EXPECT_EQ(InstalledSetName(old_master_.path(), data_.path()), 0xaaU) << "the cache stands for the unchanged files";

    BuildSet(old_master_.path(), NewMasterSource);
    EXPECT_EQ(InstalledSetName(old_master_.path(), data_.path()), MasterOf(new_master_.path()).checksum);
    EXPECT_EQ(InstalledSetName(old_master_.path(), data_ / "fehlt"), MasterOf(new_master_.path()).checksum);
    EXPECT_FALSE(InstalledSetName(data_ / "fehlt", data_.path())) << "no installed set";
}

// The calls of the record layer that put bytes, links and names on disk,
// counted; call `at` kills the process (before it happens) or fails.
struct CallTrap {
    static inline int count = 0;
    static inline int at = 0;
    static inline int failure = 0;  // 0: SIGKILL; else the errno the call fails with

    static bool Strike()
    {
        if (++count != at) return false;
        if (failure == 0) ::raise(SIGKILL);
        errno = failure;
        return true;
    }
    static ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t offset)
    {
        return Strike() ? -1 : ::pwrite(fd, data, size, offset);
    }
    static int Fsync(int fd) { return Strike() ? -1 : ::fsync(fd); }
    static int Fdatasync(int fd) { return Strike() ? -1 : ::fdatasync(fd); }
    static int Rename(const char* from, const char* to) { return Strike() ? -1 : ::rename(from, to); }
    static int Link(const char* from, const char* to) { return Strike() ? -1 : ::link(from, to); }

    static void Install(int call, int error)
    {
        count = 0;
        at = call;
        failure = error;
        RecordLayerWriteCalls() = {Pwrite, Fsync, Fdatasync, Rename, Link};
    }
};

enum class Operation { Update, Undo };

struct Interruption {
    const char* name;
    Operation operation;
    int failure;  // 0: kill -9
};

class Interrupted : public Upgrade, public ::testing::WithParamInterface<Interruption> {};

// Every call of the operation in turn is where it dies or fails: afterwards
// (and after the recovery that the next start runs) the directory holds the
// old set or the new set, whole, and never a mixture; a failure is reported
// and leaves the old set.
TEST_P(Interrupted, AtEveryCallLeavesTheOldSetOrTheNewSet)
{
    Stamp();
    DoUserWork(data_.path());
    const MasterSet installed = MasterOf(new_master_.path());
    const bool undo = GetParam().operation == Operation::Undo;
    if (undo) {
        ASSERT_TRUE(UpgradeDataDirectory(data_.path(), installed).changed);
    }
    const auto old_set = DatabaseSnapshot(data_.path());
    const auto old_stamp = ReadBytes(data_ / DataStampFileName);
    const auto old_backups = Backups(data_.path());
    const auto new_set = undo ? DatabaseSnapshot(data_ / old_backups.front())
                              : Expected(UpdatedMasterSource, UpdatedPrivateEntries);

    TemporaryDirectory pristine;
    std::filesystem::copy(data_.path(), pristine.path(), std::filesystem::copy_options::recursive |
                                                             std::filesystem::copy_options::overwrite_existing);
    int old_outcomes = 0;
    int new_outcomes = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 2000) << "the operation never finished";
        const ChildResult result = RunInChild([&] {
            CallTrap::Install(call, GetParam().failure);
            try {
                const UpgradeSummary summary =
                    undo ? UndoDataUpgrade(data_.path(), installed) : UpgradeDataDirectory(data_.path(), installed);
                return summary.changed ? 0 : 3;
            } catch (const FileError& error) {
                return error.ErrorNumber() == GetParam().failure ? 10 : 11;
            }
        });
        const bool finished = result.exited && result.code == 0;
        if (GetParam().failure == 0) ASSERT_TRUE(finished || result.signal == SIGKILL) << call << ": " << result.Describe();
        else ASSERT_TRUE(finished || (result.exited && result.code == 10)) << call << ": " << result.Describe();

        // A failure reported is cleaned up at once; a kill by the next start.
        if (GetParam().failure != 0) {
            EXPECT_FALSE(HasStaging(data_.path())) << call;
        }
        RecoverDataUpgrade(data_.path());
        EXPECT_FALSE(HasStaging(data_.path())) << call;
        const auto now = DatabaseSnapshot(data_.path());
        if (now == old_set) {
            ASSERT_FALSE(finished) << call;
            EXPECT_EQ(ReadBytes(data_ / DataStampFileName), old_stamp) << call;
            EXPECT_EQ(Backups(data_.path()), old_backups) << call << ": an undecided update leaves no backup";
            ++old_outcomes;
        } else {
            ASSERT_EQ(SnapshotDifferences(new_set, now), "") << "call " << call << " left a mixture";
            // An undo cut short after its renames may leave the backup it
            // restored beside the new one.
            const std::size_t backups = Backups(data_.path()).size();
            if (undo) {
                EXPECT_TRUE(backups == 1 || backups == 2) << call;
            } else {
                EXPECT_EQ(backups, old_backups.size() + 1) << call;
            }
            ++new_outcomes;
        }
        if (finished) break;
        // The next round starts from the same directory.
        std::filesystem::remove_all(data_.path());
        std::filesystem::copy(pristine.path(), data_.path(), std::filesystem::copy_options::recursive);
    }
    EXPECT_GT(old_outcomes, 5);
    EXPECT_GT(new_outcomes, 0);
}

// A program that was running when an update was killed after its decision
// may add an entry before the next start completes the update: the entry is
// carried into the new set, not renamed away.
TEST_F(Upgrade, AnEntryAddedBetweenAKilledDecidedUpdateAndItsCompletionIsKept)
{
    Stamp();
    DoUserWork(data_.path());
    const MasterSet installed = MasterOf(new_master_.path());
    auto privates = UpdatedPrivateEntries;
    privates['H'].push_back({"Hummel", "summt", "", ""});
    const auto expected = Expected(UpdatedMasterSource, privates);

    TemporaryDirectory pristine;
    std::filesystem::copy(data_.path(), pristine.path(), std::filesystem::copy_options::recursive);
    int decided_kills = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 2000) << "the update never finished";
        const ChildResult result = RunInChild([&] {
            CallTrap::Install(call, 0);
            return UpgradeDataDirectory(data_.path(), installed).changed ? 0 : 3;
        });
        if (result.exited && result.code == 0) break;
        ASSERT_EQ(result.signal, SIGKILL) << call << ": " << result.Describe();
        if (std::filesystem::exists(data_ / UpgradeStagingName / "FERTIG")) {
            ++decided_kills;
            AppendPrivate(data_.path(), {"Hummel", "summt", "", ""});
            RecoverDataUpgrade(data_.path());
            EXPECT_EQ(SnapshotDifferences(expected, DatabaseSnapshot(data_.path())), "") << "killed at call " << call;
        }
        std::filesystem::remove_all(data_.path());
        std::filesystem::copy(pristine.path(), data_.path(), std::filesystem::copy_options::recursive);
    }
    EXPECT_GT(decided_kills, 0) << "no kill fell after the decision";
}

INSTANTIATE_TEST_SUITE_P(
    EveryCall, Interrupted,
    ::testing::Values(Interruption{"UpdateKilled", Operation::Update, 0},
                      Interruption{"UpdateOnAFullDisk", Operation::Update, ENOSPC},
                      Interruption{"UpdateOnAFailingDisk", Operation::Update, EIO},
                      Interruption{"UndoKilled", Operation::Undo, 0},
                      Interruption{"UndoOnAFullDisk", Operation::Undo, ENOSPC}),
    [](const ::testing::TestParamInfo<Interruption>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace wortfix
