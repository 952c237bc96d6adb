// Waiting for a lock that another process holds: polled quietly, then told
// to the LockWait, given up when it says so with nothing written, and the
// write done once the lock comes free.
#include "records/explanation_correction.hh"
#include "records/lock_wait.hh"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "records/database_files.hh"
#include "records/private_library.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

using namespace std::chrono_literals;

struct RecordingLockWait : LockWait {
    std::vector<std::string> begun;
    // The waits of the poll that told the wait and of the poll before it.
    std::chrono::milliseconds waited_when_told{-1};
    std::chrono::milliseconds waited_before_told{-1};
    std::chrono::milliseconds last_waited{-1};
    bool told_at_this_poll = false;
    int polls = 0;
    int ends = 0;
    // Asked at every poll; false gives up.
    std::function<bool(std::chrono::milliseconds)> keep = [](std::chrono::milliseconds) { return true; };

    // Told before the poll's KeepWaiting, which brings that poll's wait.
    void WaitBegins(const std::string& name) override
    {
        begun.push_back(name);
        waited_before_told = last_waited;
        told_at_this_poll = true;
    }
    bool KeepWaiting(std::chrono::milliseconds waited) override
    {
        ++polls;
        last_waited = waited;
        if (told_at_this_poll) waited_when_told = waited;
        told_at_this_poll = false;
        return keep(waited);
    }
    void WaitEnds() override { ++ends; }
};

struct LockWaitTest : ::testing::Test {
    TemporaryDirectory directory;
    DatabaseFiles files{directory.path()};
    RecordingLockWait wait;
    std::string original;

    std::filesystem::path Database() const { return directory / "WORTFIXH.DBS"; }

    void SetUp() override
    {
        for (RecordNumber n = 1; n <= 102; ++n)
            original += n == HeaderRecord ? RecordBytes("101")
                        : n <= 100        ? RecordBytes("")
                                          : RecordBytes("Haus" + std::to_string(n), "Zeile eins");
        WriteBytes(Database(), original);
        files.SetLockWait(&wait);
    }
};

// Each way the program and the tool write a database.
struct WriteCase {
    const char* name;
    std::function<void(DatabaseFiles&, const std::filesystem::path&)> write;
};

const std::vector<WriteCase> Writes = {
    {"AppendPrivateEntry",
     [](DatabaseFiles& files, const std::filesystem::path&) {
         ASSERT_TRUE(files.database.Open('H'));
         AppendPrivateEntry(files.database, EntryRecord{"Hof", "neu", "", ""});
     }},
    {"CorrectExplanation",
     [](DatabaseFiles& files, const std::filesystem::path&) {
         ASSERT_TRUE(files.database.Open('H'));
         CorrectExplanation(files.database, 101, RecordBytes("Haus101").substr(0, 19), {"neu", "", ""});
     }},
    {"WriteRecord",
     [](DatabaseFiles& files, const std::filesystem::path&) {
         ASSERT_TRUE(files.database.Open('H'));
         files.database.WriteRecord(102, EntryRecord{"Haus102", "neu", "", ""});
     }},
    {"AddPrivateEntry",
     [](DatabaseFiles& files, const std::filesystem::path&) {
         (void)AddPrivateEntry(files, EntryRecord{"Hof", "neu", "", ""});
     }},
};

TEST_F(LockWaitTest, AWaitGivenUpWritesNothingAndSaysForHowLong)
{
    for (const WriteCase& c : Writes) {
        SCOPED_TRACE(c.name);
        RecordingLockWait given_up;
        given_up.keep = [](std::chrono::milliseconds waited) { return waited < 700ms; };
        files.SetLockWait(&given_up);
        HeldLock other(Database());
        try {
            c.write(files, directory.path());
            ADD_FAILURE() << "written while another held the lock";
        } catch (const LockAbandoned& error) {
            EXPECT_GE(error.Waited(), 700ms);
            EXPECT_EQ(error.File(), "WORTFIXH.DBS");
            EXPECT_NE(error.Message().find("WORTFIXH.DBS wurde 1 Sekunde lang von einem anderen Vorgang benutzt; "
                                           "in WORTFIXH.DBS wurde nichts geschrieben."),
                      std::string::npos)
                << error.Message();
        }
        files.CloseAllFiles();
        other.Release();
        EXPECT_EQ(ReadBytes(Database()), original);
        // Told once, by the name of the file, at the first poll after the
        // quiet time: how far apart polls come depends on the machine's load.
        EXPECT_EQ(given_up.begun, std::vector<std::string>{"WORTFIXH.DBS"});
        EXPECT_GE(given_up.waited_when_told, LockQuietTime);
        EXPECT_GE(given_up.waited_before_told, 0ms) << "polled quietly before";
        EXPECT_LT(given_up.waited_before_told, LockQuietTime);
        EXPECT_EQ(given_up.ends, 0);
    }
}

TEST_F(LockWaitTest, TheWriteIsDoneOnceTheOtherLetsGo)
{
    auto other = std::make_unique<HeldLock>(Database());
    // The other process ends a while after the wait was told.
    wait.keep = [&](std::chrono::milliseconds waited) {
        if (waited >= LockQuietTime + 200ms) other->Release();
        return true;
    };
    ASSERT_TRUE(files.database.Open('H'));
    EXPECT_EQ(AppendPrivateEntry(files.database, EntryRecord{"Hof", "neu", "", ""}), 103);
    files.CloseAllFiles();
    EXPECT_EQ(ReadBytes(Database()), original + RecordBytes("Hof", "neu"));
    EXPECT_EQ(wait.begun.size(), 1u);
    EXPECT_EQ(wait.ends, 1);
}

TEST_F(LockWaitTest, AShortHoldPassesUnnoticedAndAFreeLockIsNotPolled)
{
    {
        HeldLock brief(Database(), 150ms);
        ASSERT_TRUE(files.database.Open('H'));
        files.database.WriteRecord(102, EntryRecord{"Haus102", "neu", "", ""});
        files.CloseAllFiles();
    }
    EXPECT_GT(wait.polls, 0) << "the write came while the other held the lock";
    EXPECT_TRUE(wait.begun.empty());
    EXPECT_EQ(wait.ends, 0);

    const int polls = wait.polls;
    ASSERT_TRUE(files.database.Open('H'));
    files.database.WriteRecord(101, EntryRecord{"Haus101", "auch neu", "", ""});
    files.CloseAllFiles();
    EXPECT_EQ(wait.polls, polls);
    EXPECT_EQ(ReadBytes(Database()).substr(100 * 100, 100), RecordBytes("Haus101", "auch neu"));
}

TEST_F(LockWaitTest, WithoutALockWaitTheWriteWaitsUntilTheLockIsFree)
{
    files.SetLockWait(nullptr);
    HeldLock brief(Database(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(files.database.Open('H'));
    files.database.WriteRecord(102, EntryRecord{"Haus102", "neu", "", ""});
    files.CloseAllFiles();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(ReadBytes(Database()).substr(101 * 100, 100), RecordBytes("Haus102", "neu"));
}

TEST(LockWaitNoticeTest, NamesTheFileAndTheWait)
{
    EXPECT_EQ(LockWaitNotice("WORTFIXX.DBS"), "WORTFIXX.DBS wird gerade von einem anderen Vorgang benutzt – warte …");
}

}  // namespace
}  // namespace wortfix
