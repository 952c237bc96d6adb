// The update of a data directory to newer master data: the carry-over of
// private entries and corrections, directories with and without a stamp,
// the choice to keep the old data, the undo, and a kill or a full disk at
// every write, sync, link and rename of an update or undo.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "base/version.hh"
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

// What can stand under the stamp's name instead of a stamp.
enum class StampDamage { Empty, Cut, Garbled, LinkToAStamp, Fifo, Directory };

struct StampDamageCase {
    StampDamage damage;
    const char* name;
    const char* words;  // how the report names it
};

constexpr StampDamageCase StampDamages[] = {
    {StampDamage::Empty, "empty", "ist leer"},
    {StampDamage::Cut, "cut", "ist abgeschnitten oder verändert"},
    {StampDamage::Garbled, "garbled", "ist abgeschnitten oder verändert"},
    {StampDamage::LinkToAStamp, "a link to a stamp elsewhere", "ist eine symbolische Verknüpfung, keine gewöhnliche Datei"},
    {StampDamage::Fifo, "FIFO", "ist ein FIFO, keine gewöhnliche Datei"},
    {StampDamage::Directory, "directory", "ist ein Verzeichnis, keine gewöhnliche Datei"},
};

// The old set with one explanation changed: the same terms in the same
// places, so that without a stamp every differing record counts as the
// user's correction.
const std::string ExplainedAnewSource = [] {
    std::string source = OldMasterSource;
    source.replace(source.find("Birne\tFrucht\t(alt)"), 18, "Birne\tFrucht des\tBirnbaums");
    return source;
}();

class DamagedStamp : public Upgrade {
protected:
    void SetUp() override
    {
        Upgrade::SetUp();
        BuildSet(explained_.path(), ExplainedAnewSource);
        Stamp();
    }

    void Damage(StampDamage damage)
    {
        const auto stamp = data_ / DataStampFileName;
        const std::string text = ReadBytes(stamp);
        std::filesystem::remove(stamp);
        switch (damage) {
        case StampDamage::Empty: WriteBytes(stamp, ""); break;
        case StampDamage::Cut: WriteBytes(stamp, text.substr(0, text.size() / 2)); break;
        case StampDamage::Garbled: WriteBytes(stamp, std::string(text).replace(text.size() / 2, 1, "\x07")); break;
        case StampDamage::LinkToAStamp:
            WriteBytes(elsewhere_, text);
            std::filesystem::create_symlink(elsewhere_, stamp);
            break;
        case StampDamage::Fifo: ASSERT_EQ(::mkfifo(stamp.c_str(), 0644), 0); break;
        case StampDamage::Directory: std::filesystem::create_directory(stamp); break;
        }
    }

    // The update in a child with a deadline, so that a stamp that blocks
    // fails the test instead of hanging it: its report, or "exception".
    std::string UpgradeReportInChild()
    {
        const auto report = scratch_ / "report";
        const ChildResult child = RunInChild([&] {
            try {
                WriteBytes(report, UpgradeReport(UpgradeDataDirectory(data_.path(), MasterOf(explained_.path()))));
                return 0;
            } catch (const FileError& error) {
                WriteBytes(report, "FileError: " + error.Message());
                return 1;
            }
        });
        if (!child.exited) return child.Describe();
        return ReadBytes(report);
    }

    TemporaryDirectory explained_;
    TemporaryDirectory scratch_;
    std::filesystem::path elsewhere_ = scratch_ / "anderswo";
};

// A stamp that cannot be read is reported, naming the file and what comes
// of it, and the data are compared as without a stamp: never "up to date"
// while the databases hold another set. A directory, which no new stamp can
// replace, stops the update before anything changes.
TEST_F(DamagedStamp, IsReportedAndTheUpdateDecidesAsWithoutAStamp)
{
    for (const StampDamageCase& c : StampDamages) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_ / DataStampFileName);
        Stamp();
        Damage(c.damage);
        const auto before = DatabaseSnapshot(data_.path());
        const std::string report = UpgradeReportInChild();
        const std::string stamp = (data_ / DataStampFileName).string();
        EXPECT_EQ(report.find("auf dem Stand"), std::string::npos) << report;
        EXPECT_EQ(DatabaseSnapshot(data_.path()), before) << "Birne (alt) counts as the user's correction";
        if (c.damage == StampDamage::Directory) {
            EXPECT_EQ(report, "Der Stempel " + stamp + " " + c.words +
                                  " und lässt sich nicht durch einen neuen ersetzen. Bitte ihn umbenennen oder "
                                  "entfernen und die Aktualisierung wiederholen.");
            EXPECT_TRUE(std::filesystem::is_directory(data_ / DataStampFileName));
            continue;
        }
        EXPECT_EQ(report, "Der Stempel " + stamp + " " + c.words +
                              "; aus welchen Stammdaten die Wortdaten stammen, ist damit unbekannt. Sie werden wie in "
                              "einem Verzeichnis ohne Stempel mit den installierten verglichen, und der Stempel wird "
                              "neu geschrieben. Die Wortdaten bleiben, wie sie sind: 1 Stammeintrag weicht von den "
                              "installierten Stammdaten ab und gilt ohne Stempel als Korrektur; der Stempel ist neu "
                              "geschrieben.");
        const auto rewritten = ReadDataStamp(data_.path());
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->origin, MasterOf(explained_.path()).checksum);
        if (c.damage == StampDamage::LinkToAStamp) {
            EXPECT_FALSE(std::filesystem::is_symlink(data_ / DataStampFileName));
            EXPECT_EQ(ReadBytes(elsewhere_), StampText(StampOf(MasterOf(old_master_.path()), ProgramVersion)))
                << "the link's target is never written";
        }
    }
}

// At the program's start a damaged stamp gives way to one of unknown
// origin, so that the update is offered rather than never again.
TEST_F(DamagedStamp, AtStartGivesWayToAStampOfUnknownOriginAndTheUpdateIsOffered)
{
    const MasterSet installed = MasterOf(explained_.path());
    for (const StampDamageCase& c : StampDamages) {
        if (c.damage == StampDamage::Directory) continue;
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_ / DataStampFileName);
        Stamp();
        Damage(c.damage);
        const ChildResult child = RunInChild([&] {
            StampFilledDirectory(data_.path(), installed);
            return 0;
        });
        ASSERT_TRUE(child.exited && child.code == 0) << child.Describe();
        const auto stamp = ReadDataStamp(data_.path());
        ASSERT_TRUE(stamp);
        EXPECT_FALSE(stamp->origin);
        EXPECT_TRUE(UpgradeOffered(data_.path(), installed));
    }
}

// A file or a link under the name of the update's working directory is
// nothing an update left: the update names it and says what to do, in
// German, changes nothing and never touches what a link leads to.
TEST_F(Upgrade, AFileOrLinkWhereTheWorkingDirectoryGoesIsNamedAndLeftAlone)
{
    Stamp();
    TemporaryDirectory outside;
    const auto staging = data_ / UpgradeStagingName;
    const std::function<void()> occupy[] = {
        [&] { WriteBytes(staging, "liegen geblieben"); },
        [&] { std::filesystem::create_directory_symlink(outside.path(), staging); },
        [&] { std::filesystem::create_symlink(outside / "nichts", staging); },
    };
    const char* const kinds[] = {"eine Datei", "eine symbolische Verknüpfung", "eine symbolische Verknüpfung"};
    for (std::size_t i = 0; i < std::size(occupy); ++i) {
        SCOPED_TRACE(kinds[i]);
        std::filesystem::remove(staging);
        occupy[i]();
        const auto before = DatabaseSnapshot(data_.path());
        try {
            (void)UpgradeDataDirectory(data_.path(), MasterOf(new_master_.path()));
            ADD_FAILURE() << "no refusal";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Message(), "Die Aktualisierung braucht " + staging.string() +
                                           " als Arbeitsverzeichnis, dort liegt aber " + kinds[i] +
                                           ". Bitte .wortfix-update entfernen oder umbenennen und die Aktualisierung "
                                           "wiederholen; es wurde nichts geändert.");
        }
        EXPECT_EQ(DatabaseSnapshot(data_.path()), before);
        EXPECT_TRUE(Backups(data_.path()).empty());
        EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    }
    std::filesystem::remove(staging);
    EXPECT_TRUE(UpgradeDataDirectory(data_.path(), MasterOf(new_master_.path())).changed) << "once it is gone";
}

// A working directory that cannot be listed is a FileError with its German
// report like every other failure, not an exception of the standard
// library that would end the program. Root lists everything, so the child
// drops to an unprivileged user first.
TEST_F(Upgrade, AWorkingDirectoryThatCannotBeListedIsAFileError)
{
    const auto staging = data_ / UpgradeStagingName;
    std::filesystem::create_directory(staging);
    WriteBytes(staging / "FERTIG", "Sicherung-20270101-000000\n");
    ASSERT_EQ(::chmod(data_.path().parent_path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(data_.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(staging.c_str(), 0311), 0);
    const ChildResult child = RunInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        try {
            RecoverDataUpgrade(data_.path());
            return 1;
        } catch (const FileError& error) {
            return error.ErrorNumber() == EACCES && error.File() == staging.string() ? 0 : 2;
        }
    });
    ::chmod(staging.c_str(), 0755);
    EXPECT_TRUE(child.exited && child.code == 0) << child.Describe();
    EXPECT_TRUE(std::filesystem::exists(staging / "FERTIG")) << "nothing is dropped that could not be read";
}

// Each update keeps the old set in a backup of its own; what an undo takes
// back is the newest alone, so every older one goes, and the report says
// which.
TEST_F(Upgrade, OnlyTheNewestBackupIsKeptAndTheReportNamesThoseRemoved)
{
    Stamp();
    DoUserWork(data_.path());
    const UpgradeSummary first = UpgradeDataDirectory(data_.path(), MasterOf(new_master_.path()));
    ASSERT_TRUE(first.changed);
    EXPECT_TRUE(first.removed_backups.empty());
    const auto updated = DatabaseSnapshot(data_.path());

    TemporaryDirectory third;
    BuildSet(third.path(), NewMasterSource + "Igel\tstachelig\n");
    const UpgradeSummary second = UpgradeDataDirectory(data_.path(), MasterOf(third.path()));
    ASSERT_TRUE(second.changed);
    EXPECT_EQ(Backups(data_.path()), std::vector<std::string>{second.backup});
    EXPECT_EQ(second.removed_backups, std::vector<std::string>{first.backup});
    EXPECT_TRUE(UpgradeReport(second).ends_with("; die alten Dateien liegen in " + second.backup +
                                                ". Die ältere Sicherung " + first.backup + " ist entfernt."))
        << UpgradeReport(second);

    // The undo takes back the newest; what it replaced is the one backup left.
    const UpgradeSummary undone = UndoDataUpgrade(data_.path(), MasterOf(third.path()));
    ASSERT_TRUE(undone.changed);
    EXPECT_EQ(undone.restored, second.backup);
    EXPECT_EQ(SnapshotDifferences(updated, DatabaseSnapshot(data_.path())), "");
    EXPECT_EQ(Backups(data_.path()), std::vector<std::string>{undone.backup});
    EXPECT_TRUE(undone.removed_backups.empty());

    // Directories the user named otherwise, and files, are not backups.
    std::filesystem::create_directory(data_ / "Meine-Sicherung");
    std::filesystem::create_directory(data_ / "Sicherung-Fotos");
    std::filesystem::create_directory(data_ / "Sicherung-20000101-000000-alt");
    WriteBytes(data_ / "Sicherung-Notiz", "");
    std::filesystem::create_directory(data_ / "Sicherung-20000101-000000");
    std::filesystem::create_directory(data_ / "Sicherung-20000101-000000-2");
    const UpgradeSummary again = UpgradeDataDirectory(data_.path(), MasterOf(third.path()));
    ASSERT_TRUE(again.changed);
    EXPECT_EQ(again.removed_backups, (std::vector<std::string>{"Sicherung-20000101-000000",
                                                               "Sicherung-20000101-000000-2", undone.backup}));
    EXPECT_TRUE(UpgradeReport(again).ends_with(" Die älteren Sicherungen Sicherung-20000101-000000, "
                                               "Sicherung-20000101-000000-2 und " + undone.backup + " sind entfernt."))
        << UpgradeReport(again);
    for (const char* kept : {"Meine-Sicherung", "Sicherung-Fotos", "Sicherung-20000101-000000-alt"})
        EXPECT_TRUE(std::filesystem::is_directory(data_ / kept)) << kept;
    EXPECT_TRUE(std::filesystem::exists(data_ / "Sicherung-Notiz"));
}

std::string BackupNameOfThisSecond()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(BackupPrefix) + stamp;
}

// A backup of the same second whose elder namesakes are gone (removed as
// older backups, or taken back by an undo) still gets a name that sorts
// after every other: the one kept and taken back is the newest.
TEST_F(Upgrade, ANewBackupSortsAfterEveryBackupOfTheSameSecond)
{
    Stamp();
    const MasterSet installed = MasterOf(new_master_.path());
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 5) << "the clock never stood still for the update";
        const std::string second = BackupNameOfThisSecond();
        const std::string earlier = second + "-5";
        std::filesystem::create_directory(data_ / earlier);
        const UpgradeSummary summary = UpgradeDataDirectory(data_.path(), installed);
        ASSERT_TRUE(summary.changed);
        if (!summary.backup.starts_with(second)) {  // the second passed meanwhile: once more
            ASSERT_TRUE(UndoDataUpgrade(data_.path(), installed).changed);
            for (const std::string& name : Backups(data_.path())) std::filesystem::remove_all(data_ / name);
            continue;
        }
        EXPECT_EQ(summary.backup, second + "-6");
        EXPECT_EQ(summary.removed_backups, std::vector<std::string>{earlier});
        EXPECT_EQ(Backups(data_.path()), std::vector<std::string>{summary.backup});
        break;
    }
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

    // A FIFO or a directory under the cache's name is no cache: never read,
    // never waited on; the name is computed.
    for (const bool fifo : {true, false}) {
        std::filesystem::remove_all(cache);
        if (fifo)
            ASSERT_EQ(::mkfifo(cache.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(cache);
        const ChildResult child = RunInChild([&] {
            return InstalledSetName(old_master_.path(), data_.path()) == MasterOf(new_master_.path()).checksum ? 0 : 1;
        });
        EXPECT_TRUE(child.exited && child.code == 0) << (fifo ? "FIFO: " : "directory: ") << child.Describe();
    }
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
