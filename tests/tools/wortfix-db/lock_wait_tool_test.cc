// wortfix-db while another process holds a database's lock: the wait is told
// on standard error, given up after --wait SECONDS with nothing written and
// exit 1, and the write done when the other lets go in time.
#include "tools/wortfix-db/bounded_lock_wait.hh"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "records/letter_rules.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/tool_run.hh"

namespace wortfix {
namespace {

using namespace std::chrono_literals;

const std::string Notice = "wortfix-db: WORTFIXH.DBS wird gerade von einem anderen Vorgang benutzt – warte …\n";

struct LockWaitToolTest : ::testing::Test {
    TemporaryDirectory directory;
    std::filesystem::path data = directory / "daten";

    void SetUp() override
    {
        WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\nHof\tPlatz\nZebra\tTier\n");
        ASSERT_EQ(RunTool("build " + Quoted(directory / "quelle.tsv") + " " + Quoted(data), directory.path()).status,
                  0);
        ASSERT_EQ(RunTool("add --dir " + Quoted(data) + " Hafen Ort", directory.path()).status, 0);
    }

    // Every file of the data directory with its bytes.
    std::map<std::string, std::string> DataFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        return files;
    }
};

TEST_F(LockWaitToolTest, EveryWriterGivesUpAfterItsWaitWithNothingWritten)
{
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"add", "add --dir " + Quoted(data) + " --wait 1 Hut Kopfbedeckung"},
        {"add, --wait=", "add --wait=1 --dir " + Quoted(data) + " Hut Kopfbedeckung"},
        {"build", "build --wait 1 " + Quoted(directory / "quelle.tsv") + " " + Quoted(data)},
        {"export", "export --wait 1 --dir " + Quoted(data) + " " + Quoted(directory.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = DataFiles();
        // The export writes the private entry of H last, into PRIVAT-H.DB0.
        const bool exporting = std::string(c.name) == "export";
        HeldLock other(exporting ? directory / "PRIVAT-H.DB0" : data / "WORTFIXH.DBS");
        const ToolResult result = RunTool(c.arguments, directory.path());
        EXPECT_EQ(result.status, 1);
        // The export file is named by its path, as every report of it does.
        const std::string file = exporting ? (directory / "PRIVAT-H.DB0").string() : "WORTFIXH.DBS";
        EXPECT_EQ(result.err, "wortfix-db: " + file + " wird gerade von einem anderen Vorgang benutzt – warte …\n"
                              "wortfix-db: " + file + " wurde 1 Sekunde lang von einem anderen Vorgang benutzt; in " +
                                  file + " wurde nichts geschrieben. Bitte warten, bis der andere Vorgang endet, "
                                         "und es erneut versuchen. Mit --wait SEKUNDEN wartet wortfix-db länger.\n");
        EXPECT_EQ(DataFiles(), before) << "no database changed, no temporary left";
        if (exporting) {
            EXPECT_EQ(ReadBytes(directory / "PRIVAT-H.DB0"), "");
        }
    }
}

void AppendBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// True once a process waits for a lock of the file at path: /proc/locks
// lists a blocked waiter as "-> FLOCK ..." with the file's device:inode.
bool SomeoneWaitsForTheLockOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::istringstream locks(ReadBytes("/proc/locks"));
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

// A record that another program is appending can be seen half written: the
// file's length is then no multiple of 100. The readers wait for the
// appender's lock before they call that damage, and once the record is
// whole, they answer as if nothing had happened.
TEST_F(LockWaitToolTest, AReaderWaitsForARecordBeingAppendedInsteadOfCallingItDamage)
{
    const auto file = data / "WORTFIXH.DBS";
    const std::string record = RecordBytes("Hut", "Kopfbedeckung");
    const struct {
        const char* name;
        std::string arguments;
        int status;
    } cases[] = {
        {"search", "search Platz --dir " + Quoted(data), 0},
        {"lookup", "lookup Hof --dir " + Quoted(data), 0},
        {"check", "check " + Quoted(data), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadBytes(file);
        std::optional<HeldLock> appender(std::in_place, file);
        AppendBytes(file, record.substr(0, 50));  // the first page of the append
        ToolResult result;
        std::thread reader([&] { result = RunTool(c.arguments, directory.path()); });
        bool waiting = false;
        for (int i = 0; i < 500 && !waiting; ++i) {
            waiting = SomeoneWaitsForTheLockOf(file);
            if (!waiting) std::this_thread::sleep_for(20ms);
        }
        AppendBytes(file, record.substr(50));  // the rest of it, then the lock goes
        appender.reset();
        reader.join();
        EXPECT_TRUE(waiting) << "the reader did not wait for the appender: " << result.err;
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err.find("beschädigt"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Vielfaches"), std::string::npos) << result.err;
        std::filesystem::resize_file(file, before.size());
    }
}

TEST_F(LockWaitToolTest, WaitZeroGivesUpAtOnceWithoutTheNotice)
{
    HeldLock other(data / "WORTFIXH.DBS");
    const ToolResult result = RunTool("add --wait 0 --dir " + Quoted(data) + " Hut Kopf", directory.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.find("benutzt – warte …"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("0 Sekunden lang"), std::string::npos) << result.err;
}

TEST_F(LockWaitToolTest, AnAddStoresOnceTheOtherLetsGoWithinTheDefaultWait)
{
    HeldLock other(data / "WORTFIXH.DBS", 1500ms);
    const ToolResult result = RunTool("add --dir " + Quoted(data) + " Hut Kopfbedeckung", directory.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, Notice);
    EXPECT_EQ(result.out, "H\t104\n");
    const ToolResult dump = RunTool("dump " + Quoted(data) + " H", directory.path());
    EXPECT_NE(dump.out.find("H\t104\tprivate\tHut\tKopfbedeckung"), std::string::npos) << dump.out;
}

TEST_F(LockWaitToolTest, AWrongWaitIsAUsageMistake)
{
    for (const char* value : {"--wait", "--wait abc", "--wait -1", "--wait 86401", "--wait=", "--wait 1.5"}) {
        for (const std::string& command : {"add Hut Kopf --dir " + Quoted(data) + " ",
                                          "build " + Quoted(directory / "quelle.tsv") + " " + Quoted(data) + " "}) {
            const ToolResult result = RunTool(command + value, directory.path());
            EXPECT_EQ(result.status, 2) << command << value;
            EXPECT_EQ(result.err.rfind("wortfix-db: --wait erwartet ", 0), 0u) << result.err;
        }
    }
}

TEST(BoundedLockWaitTest, TheLimitHoldsForTheWholeRunAndTheNoticeNamesTheFile)
{
    std::ostringstream notices;
    BoundedLockWait wait(1000ms, notices);
    EXPECT_TRUE(wait.KeepWaiting(0ms));
    wait.WaitBegins("WORTFIXQ.DBS");
    EXPECT_TRUE(wait.KeepWaiting(600ms));
    // A second file's wait starts from what the first one used.
    EXPECT_TRUE(wait.KeepWaiting(0ms));
    EXPECT_TRUE(wait.KeepWaiting(350ms));
    EXPECT_FALSE(wait.KeepWaiting(400ms));
    EXPECT_EQ(notices.str(), "wortfix-db: WORTFIXQ.DBS wird gerade von einem anderen Vorgang benutzt – warte …\n");
}

}  // namespace
}  // namespace wortfix
