#include "records/database_files.hh"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "base/file_error.hh"
#include "records/lock_wait.hh"
#include "records/text_number.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

const std::string Nul(EntryRecordLength, '\0');

struct DatabaseFilesTest : ::testing::Test {
    TemporaryDirectory directory;
    DatabaseFiles files{directory.path()};

    std::filesystem::path DatabaseA() const { return directory / "WORTFIXA.DBS"; }
    void OpenA()
    {
        ASSERT_TRUE(files.database.Open('A'));
    }
};

TEST_F(DatabaseFilesTest, AMissingDatabaseIsCreatedEmptyAndHasNoEntries)
{
    OpenA();
    EXPECT_TRUE(std::filesystem::exists(DatabaseA()));
    EXPECT_EQ(std::filesystem::file_size(DatabaseA()), 0u);
    EXPECT_EQ(files.database.RecordCount(), 0);
    EXPECT_EQ(PrivateStart(files.database), 0);
    for (int k = 1; k <= 26; ++k) EXPECT_EQ(ReadIndexEntry(files.database, k), IndexEntry{});
    EXPECT_EQ(files.database.ReadRecord(1).ToBytes(), Nul);
}

TEST_F(DatabaseFilesTest, ReadsWholeRecordsAndNothingBeyondThem)
{
    const std::string first = RecordBytes("Erster", "a", "b", "c");
    const std::string second = RecordBytes("Zweiter", "d", "e", "f");
    WriteBytes(DatabaseA(), first + second + std::string(50, 'x'));
    OpenA();
    EXPECT_EQ(files.database.RecordCount(), 2);
    EXPECT_EQ(files.database.ReadRecord(1).ToBytes(), first);
    const EntryRecord record = files.database.ReadRecord(2);
    EXPECT_EQ(record.term, "Zweiter            ");
    EXPECT_EQ(record.line3, "f" + std::string(26, ' '));
    for (const RecordNumber n : {RecordNumber{3}, RecordNumber{0}, RecordNumber{-1}, RecordNumber{TextNumberLimit},
                                 INT64_MAX, INT64_MIN})
        EXPECT_EQ(files.database.ReadRecord(n).ToBytes(), Nul) << n;
    EXPECT_EQ(TextNumber(files.database.ReadRecord(3).term), 0);
}

TEST_F(DatabaseFilesTest, WritingFitsEveryFieldToItsWidth)
{
    OpenA();
    const std::string term19 = "Neunzehnbuchstaben1";
    files.database.WriteRecord(1, {term19, "kurz", std::string(30, 'L'), ""});
    files.database.WriteRecord(2, {term19 + "X", "", "", ""});
    const std::string bytes = ReadBytes(DatabaseA());
    ASSERT_EQ(bytes.size(), 200u);
    EXPECT_EQ(bytes.substr(0, 19), term19);
    EXPECT_EQ(bytes.substr(19, 27), "kurz" + std::string(23, ' '));
    EXPECT_EQ(bytes.substr(46, 27), std::string(27, 'L'));
    EXPECT_EQ(bytes.substr(73, 27), std::string(27, ' '));
    EXPECT_EQ(bytes.substr(100, 19), term19) << "a 20th character is cut";
    EXPECT_EQ(bytes[119], ' ');
}

TEST_F(DatabaseFilesTest, WritingBeyondTheEndExtendsTheFile)
{
    OpenA();
    files.database.WriteRecord(3, {"Dritter", "", "", ""});
    EXPECT_EQ(files.database.RecordCount(), 3);
    EXPECT_EQ(files.database.ReadRecord(1).ToBytes(), Nul);
    EXPECT_EQ(files.database.ReadRecord(3).term, "Dritter            ");
}

TEST_F(DatabaseFilesTest, AppendsLandAfterTheLastWholeRecordOverAPartialTail)
{
    const std::string kept = RecordBytes("Bleibt", "eins") + RecordBytes("Auch", "zwei");
    WriteBytes(DatabaseA(), kept + std::string(50, 'x'));
    OpenA();
    EXPECT_EQ(files.database.AppendRecord({"Neu", "drei", "", ""}), 3);
    EXPECT_EQ(files.database.AppendRecord({"Neuer", "vier", "", ""}), 4);
    const std::string bytes = ReadBytes(DatabaseA());
    ASSERT_EQ(bytes.size(), 400u);
    EXPECT_EQ(bytes.substr(0, 200), kept);
    EXPECT_EQ(bytes.substr(200, 100), RecordBytes("Neu", "drei"));
    EXPECT_EQ(bytes.substr(300, 100), RecordBytes("Neuer", "vier"));
}

// Hears of every poll of a lock another holds; never gives up.
struct CountingLockWait : LockWait {
    std::atomic<int> polls{0};
    void WaitBegins(const std::string&) override {}
    bool KeepWaiting(std::chrono::milliseconds) override
    {
        ++polls;
        return true;
    }
};

// The program's lookup asks whether the file holds whole records before it
// reads; a record that another program is appending (its lock held, half of
// it written) is waited for and then whole, while a file cut with nobody
// writing is damage at once.
TEST_F(DatabaseFilesTest, ARecordBeingAppendedIsWaitedForAndNotTakenForDamage)
{
    const auto path = directory / "WORTFIXA.DBS";
    const std::string whole = RecordBytes("Aal", "Fisch") + RecordBytes("Abend", "Tagesende");
    WriteBytes(path, whole + RecordBytes("Ast", "Zweig").substr(0, 50));
    {
        DatabaseFile cut(directory.path());
        ASSERT_TRUE(cut.OpenIfExists('A'));
        EXPECT_FALSE(cut.HoldsWholeRecords()) << "nobody is writing: the cut record is damage";
        cut.Close();
    }

    std::optional<HeldLock> appender(std::in_place, path);
    CountingLockWait wait;
    std::atomic<bool> whole_records{false};
    std::thread reader([&] {
        DatabaseFile database(directory.path());
        database.SetLockWait(&wait);
        if (database.OpenIfExists('A')) whole_records = database.HoldsWholeRecords();
    });
    for (int i = 0; i < 500 && wait.polls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool waited = wait.polls > 0;
    std::ofstream(path, std::ios::binary | std::ios::app) << RecordBytes("Ast", "Zweig").substr(50);
    appender.reset();
    reader.join();
    EXPECT_TRUE(waited) << "the reader did not wait for the appender's lock";
    EXPECT_TRUE(whole_records);
}

TEST_F(DatabaseFilesTest, RefusesLettersOutsideAToZWithoutTouchingTheDirectory)
{
    for (const char letter : {'a', ' ', '1', '/', '.', '\0', '\x8E', '\xE1'}) {
        EXPECT_FALSE(files.database.Open(letter)) << int(letter);
        EXPECT_FALSE(files.database.IsOpen());
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST_F(DatabaseFilesTest, HostileIndexAndHeaderNumbersStayBoundedByTheFile)
{
    std::string bytes;
    bytes += RecordBytes("", "-99999999999999999999", "99999999999999999999999", "1");
    bytes += RecordBytes("", "101", "2000000000", "5");
    bytes += RecordBytes("", "  -7", "-3", "abc");
    for (int n = 4; n <= 26; ++n) bytes += RecordBytes("");
    bytes += RecordBytes("99999999999999999");
    for (int n = 28; n <= 103; ++n) bytes += RecordBytes("Eintrag");
    WriteBytes(DatabaseA(), bytes);
    OpenA();
    const RecordNumber count = files.database.RecordCount();
    ASSERT_EQ(count, 103);

    EXPECT_EQ(ReadIndexEntry(files.database, 1), (IndexEntry{-TextNumberLimit, TextNumberLimit, 1}));
    EXPECT_EQ(ReadIndexEntry(files.database, 3), (IndexEntry{-7, -3, 0}));
    EXPECT_EQ(ReadIndexEntry(files.database, 0), IndexEntry{});
    EXPECT_EQ(ReadIndexEntry(files.database, 27), IndexEntry{});
    EXPECT_EQ(PrivateStart(files.database), TextNumberLimit);

    for (int k = 1; k <= 3; ++k) {
        const IndexEntry entry = ReadIndexEntry(files.database, k);
        RecordNumber steps = 0;
        for (RecordNumber n = DatabaseFile::ClampedPhaseStart(entry.first); n <= files.database.ClampedPhaseEnd(entry.last);
             ++n)
            ++steps;
        EXPECT_LE(steps, count) << "group " << k;
    }
    EXPECT_EQ(files.database.ClampedPhaseEnd(TextNumberLimit), count);
    EXPECT_EQ(files.database.ClampedPhaseEnd(50), 50);
    EXPECT_EQ(DatabaseFile::ClampedPhaseStart(-TextNumberLimit), 1);
    EXPECT_EQ(DatabaseFile::ClampedPhaseStart(101), 101);
}

TEST_F(DatabaseFilesTest, AWriteBelowRecordOneFailsAndWritesNothing)
{
    OpenA();
    for (const RecordNumber n : {RecordNumber{0}, RecordNumber{-1}, INT64_MIN}) {
        try {
            files.database.WriteRecord(n, {"X", "", "", ""});
            ADD_FAILURE() << n;
        } catch (const FileError& error) {
            EXPECT_EQ(error.ErrorNumber(), EINVAL);
            EXPECT_EQ(error.File(), "WORTFIXA.DBS");
            EXPECT_EQ(error.Place(), "WriteRecord");
        }
    }
    EXPECT_THROW(files.database.WriteRecord(INT64_MAX, {"X", "", "", ""}), FileError);
    EXPECT_EQ(files.database.RecordCount(), 0);
}

TEST_F(DatabaseFilesTest, AnAppendAfterARebuildGoesToTheNewFile)
{
    WriteBytes(DatabaseA(), RecordBytes("Alt"));
    OpenA();
    WriteBytes(directory / "neu", RecordBytes("Neu1") + RecordBytes("Neu2"));
    std::filesystem::rename(directory / "neu", DatabaseA());

    EXPECT_EQ(files.database.AppendRecord({"Privat", "", "", ""}), 3);
    EXPECT_EQ(ReadBytes(DatabaseA()), RecordBytes("Neu1") + RecordBytes("Neu2") + RecordBytes("Privat"));
    EXPECT_EQ(files.database.ReadRecord(3).term, "Privat             ");
    // A rewrite of a record number of the old file would hit another entry.
    WriteBytes(directory / "neu", RecordBytes("Neuer"));
    std::filesystem::rename(directory / "neu", DatabaseA());
    EXPECT_THROW(files.database.WriteRecord(1, {"Korrektur", "", "", ""}), FileError);
    EXPECT_EQ(ReadBytes(DatabaseA()), RecordBytes("Neuer"));
}

TEST_F(DatabaseFilesTest, TheExportFileStandsBesideTheDatabase)
{
    const auto export_path = directory / "PRIVAT-A.DB0";
    WriteBytes(export_path, RecordBytes("alt1") + RecordBytes("alt2") + RecordBytes("alt3"));
    OpenA();
    files.database.AppendRecord({"Privat", "Zeile", "", ""});
    files.export_file.Open(export_path);
    EXPECT_TRUE(files.database.IsOpen());
    EXPECT_TRUE(files.export_file.IsOpen());
    files.export_file.WriteRecord(1, files.database.ReadRecord(1));
    EXPECT_EQ(files.export_file.RecordCount(), 3) << "an export is written over, never shortened";
    EXPECT_EQ(files.export_file.ReadRecord(1).term, "Privat             ");
    EXPECT_EQ(files.export_file.ReadRecord(2).term, "alt2               ");

    files.CloseAllFiles();
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_FALSE(files.export_file.IsOpen());
    OpenA();  // closed means it may be opened again
    files.export_file.Open(export_path);
    EXPECT_EQ(files.export_file.ReadRecord(1).line1, "Zeile" + std::string(22, ' '));
}

TEST_F(DatabaseFilesTest, AFileThatIsNoRegularFileIsAFileError)
{
    std::filesystem::create_directory(DatabaseA());
    EXPECT_THROW((void)files.database.Open('A'), FileError);
    EXPECT_FALSE(files.database.IsOpen());
}

#ifndef NDEBUG
TEST_F(DatabaseFilesTest, OpeningAnOpenDatabaseIsAnErrorOfTheCaller)
{
    EXPECT_DEATH(
        {
            (void)files.database.Open('A');
            (void)files.database.Open('B');
        },
        "CloseAllFiles");
}
#endif

// Each child appends its numbered records; afterwards every record must be
// whole and each child's records present once and in its order.
TEST_F(DatabaseFilesTest, TwoProgramsAppendingAtOnceLoseNothing)
{
    constexpr int PerChild = 300;
    WriteBytes(DatabaseA(), std::string(30, 'x'));  // a partial tail as well
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Both begin when the parent closes the pipe, so that their appends overlap.
            ::close(start[1]);
            char ignored;
            while (::read(start[0], &ignored, 1) > 0) {
            }
            int status = 0;
            try {
                DatabaseFiles own(directory.path());
                if (!own.database.Open('A')) ::_exit(2);
                for (int i = 0; i < PerChild; ++i) {
                    const std::string tag = std::to_string(child) + ":" + std::to_string(i);
                    own.database.AppendRecord({"Kind" + tag, tag, tag, tag});
                }
            } catch (...) {
                status = 3;
            }
            ::_exit(status);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    OpenA();
    ASSERT_EQ(files.database.RecordCount(), 2 * PerChild);
    std::map<char, int> next;
    for (RecordNumber n = 1; n <= files.database.RecordCount(); ++n) {
        const EntryRecord record = files.database.ReadRecord(n);
        const std::string tag = record.term.substr(4, record.term.find(' ') - 4);
        ASSERT_EQ(record.term.substr(0, 4), "Kind") << "record " << n;
        EXPECT_EQ(record.line1, FitField(tag, LineWidth)) << "torn record " << n;
        EXPECT_EQ(record.line3, FitField(tag, LineWidth)) << "torn record " << n;
        EXPECT_EQ(tag.substr(2), std::to_string(next[tag[0]]++)) << "record " << n;
    }
    EXPECT_EQ(next['0'], PerChild);
    EXPECT_EQ(next['1'], PerChild);
}

}  // namespace
}  // namespace wortfix
