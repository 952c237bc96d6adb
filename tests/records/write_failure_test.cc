// A full disk, a file-size limit and I/O errors while storing: the failure is
// reported, never a success, and every earlier record stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "base/file_error.hh"
#include "records/database_files.hh"
#include "records/private_library.hh"
#include "records/write_calls.hh"
#include "tests/support/child_process.hh"
#include "tests/support/temporary_directory.hh"
#include "tests/support/tool_run.hh"
#include "tools/wortfix-db/database_builder.hh"

namespace wortfix {
namespace {

constexpr const char* Entries = "Haus\tGebäude\nHase\tLangohr\nDach\n";

// The files of a directory by name, with their bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// A full disk under the export: the failure is reported, and an export file
// that the export created is gone again; one that was there keeps its bytes.
ssize_t DiskFull(int, const void*, std::size_t, off_t)
{
    errno = ENOSPC;
    return -1;
}

TEST(WriteFailure, AnExportIntoAFullDiskLeavesNoFileItCreated)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(BuildDatabases(Entries, directory.path()).problems.empty());
    DatabaseFiles files(directory.path());
    ASSERT_TRUE(files.database.Open('H'));
    AppendPrivateEntry(files.database, {"Hof", "privat", "", ""});
    const auto target = directory / "export";
    std::filesystem::create_directory(target);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing export file" : "no export file yet");
        if (existing) WriteBytes(target / "PRIVAT-H.DB0", std::string(100, 'x'));
        const WriteCalls saved = RecordLayerWriteCalls();
        RecordLayerWriteCalls().pwrite = DiskFull;
        int error = 0;
        try {
            ExportPrivateEntries(files, target);
        } catch (const FileError& failure) {
            error = failure.ErrorNumber();
        }
        RecordLayerWriteCalls() = saved;
        EXPECT_EQ(error, ENOSPC);
        EXPECT_FALSE(files.export_file.IsOpen());
        if (existing) EXPECT_EQ(ReadBytes(target / "PRIVAT-H.DB0"), std::string(100, 'x'));
        else EXPECT_TRUE(std::filesystem::is_empty(target));
    }
}

TEST(WriteFailure, AnAppendBeyondTheFileSizeLimitFailsAndLeavesTheFileAsItWas)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(BuildDatabases(Entries, directory.path()).problems.empty());
    const auto h = directory / "WORTFIXH.DBS";
    const std::string before = ReadBytes(h);

    const ChildResult result = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(before.size() + 150), static_cast<rlim_t>(before.size() + 150)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        DatabaseFiles files(directory.path());
        if (!files.database.Open('H')) return 3;
        files.database.AppendRecord({"Eins", "passt", "", ""});
        files.database.WriteRecord(101, {"Hase", "korrigiert", "", ""});  // in place: no growth
        try {
            files.database.AppendRecord({"Zwei", "passt nicht mehr", "", ""});
        } catch (const FileError& error) {
            return error.ErrorNumber() == EFBIG ? 0 : 4;
        }
        return 5;  // reported stored beyond the limit
    });
    EXPECT_TRUE(result.exited && result.code == 0) << result.Describe();
    const std::string after = ReadBytes(h);
    ASSERT_EQ(after.size(), before.size() + 100) << "the failed append left no partial record";
    EXPECT_EQ(after.substr(0, 100 * 100), before.substr(0, 100 * 100));
    EXPECT_EQ(after.substr(100 * 100, 100), RecordBytes("Hase", "korrigiert"));
    EXPECT_EQ(after.substr(before.size()), RecordBytes("Eins", "passt"));
}

TEST(WriteFailure, ABuildBeyondTheFileSizeLimitReportsItAndKeepsTheOldFiles)
{
    TemporaryDirectory scratch;
    const auto data = scratch / "daten";
    std::string source;
    for (int i = 0; i < 800; ++i) source += "Hof" + std::to_string(i) + "\tEintrag\n";
    WriteBytes(scratch / "quelle.tsv", source);
    WriteBytes(scratch / "klein.tsv", "Haus\n");
    ASSERT_EQ(RunTool("build " + Quoted(scratch / "klein.tsv") + " " + Quoted(data), scratch.path()).status, 0);
    const auto before = Snapshot(data);

    // ulimit -f counts kilobytes: the new WORTFIXH.DBS needs about 90.
    const ToolResult build = RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path(),
                                     "trap '' XFSZ; ulimit -f 40;");
    EXPECT_EQ(build.status, 1);
    EXPECT_EQ(build.out, "") << "no success reported";
    EXPECT_NE(build.err.find("WORTFIXH.DBS"), std::string::npos) << build.err;
    EXPECT_EQ(std::count(build.err.begin(), build.err.end(), '\n'), 1) << build.err;
    EXPECT_EQ(Snapshot(data), before) << "old files intact, no temporary left";
}

// Failures injected at the record layer's system calls. Each fails once, at
// the chosen call; the calls after it reach the disk again, as the repair of
// the file needs them to.
struct Injection {
    const char* name;
    int fail_call;       // the pwrite (or sync) that fails, from 1
    bool partial_first;  // the call before it writes only part of its bytes
    bool sync;           // fail a sync instead of a write
    int error;
};

Injection current{};
// A build syncs its files side by side: the calls are counted as they come.
std::atomic<int> write_calls = 0;
std::atomic<int> sync_calls = 0;

ssize_t InjectedPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    const int call = ++write_calls;
    if (!current.sync && call == current.fail_call) {
        errno = current.error;
        return -1;
    }
    if (!current.sync && current.partial_first && call == current.fail_call - 1 && size > 1)
        return ::pwrite(fd, data, size / 3, offset);
    return ::pwrite(fd, data, size, offset);
}

int InjectedSync(int fd, int (*sync)(int))
{
    if (++sync_calls == current.fail_call && current.sync) {
        errno = current.error;
        return -1;
    }
    return sync(fd);
}
int InjectedFsync(int fd) { return InjectedSync(fd, ::fsync); }
int InjectedFdatasync(int fd) { return InjectedSync(fd, ::fdatasync); }

struct InjectedFailure : ::testing::Test {
    TemporaryDirectory directory;

    void SetUp() override { ASSERT_TRUE(BuildDatabases(Entries, directory.path()).problems.empty()); }
    void Inject(const Injection& injection)
    {
        current = injection;
        write_calls = 0;
        sync_calls = 0;
        RecordLayerWriteCalls() = {InjectedPwrite, InjectedFsync, InjectedFdatasync};
    }
    void TearDown() override { RecordLayerWriteCalls() = WriteCalls{}; }
};

const Injection RecordFailures[] = {
    {"write refused by a full disk", 1, false, false, ENOSPC},
    {"part written, then an I/O error", 2, true, false, EIO},
    {"written, then the sync fails", 1, false, true, EIO},
};

TEST_F(InjectedFailure, AFailedAppendOrCorrectionIsReportedAndTheFileStaysAsItWas)
{
    const auto h = directory / "WORTFIXH.DBS";
    const std::string before = ReadBytes(h);
    for (const Injection& injection : RecordFailures) {
        for (const bool append : {true, false}) {
            SCOPED_TRACE(std::string(injection.name) + (append ? ", append" : ", correction"));
            DatabaseFiles files(directory.path());
            ASSERT_TRUE(files.database.Open('H'));
            Inject(injection);
            try {
                if (append) files.database.AppendRecord({"Neu", "Eintrag", "", ""});
                else files.database.WriteRecord(102, {"Haus", "anders erklärt", "", ""});
                ADD_FAILURE() << "reported stored";
            } catch (const FileError& error) {
                EXPECT_EQ(error.ErrorNumber(), injection.error);
                EXPECT_EQ(error.File(), "WORTFIXH.DBS");
                // The report names the record, in words a user reads.
                const RecordNumber record = append ? static_cast<RecordNumber>(before.size() / 100 + 1) : 102;
                const std::string words = append ? "beim Anfügen von Satz " : "beim Schreiben von Satz ";
                EXPECT_NE(error.Message().find(words + std::to_string(record) + " "), std::string::npos)
                    << error.Message();
            }
            RecordLayerWriteCalls() = WriteCalls{};
            EXPECT_EQ(ReadBytes(h), before);
        }
    }
}

TEST_F(InjectedFailure, AFailedBuildIsReportedAndLeavesTheOldFilesAndNoTemporary)
{
    const auto before = Snapshot(directory.path());
    const Injection failures[] = {
        {"full disk at the third file", 3, false, false, ENOSPC},
        {"part written, then an I/O error", 2, true, false, EIO},
        {"the sync of the fifth file fails", 5, false, true, EIO},
    };
    const std::string_view more = "Haus\tGebäude\nHase\tLangohr\nDach\nAal\nBach\nEis\nMaus\n";
    for (const Injection& injection : failures) {
        SCOPED_TRACE(injection.name);
        Inject(injection);
        EXPECT_THROW(BuildDatabases(more, directory.path()), FileError);
        RecordLayerWriteCalls() = WriteCalls{};
        EXPECT_EQ(Snapshot(directory.path()), before) << "old files intact, no temporary left";
    }
}

}  // namespace
}  // namespace wortfix
