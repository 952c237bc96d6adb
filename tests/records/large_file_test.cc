// A database far larger than the memory the tool may use: check, dump and
// build read it a run of records at a time instead of whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "records/record_file.hh"
#include "tests/support/memory_limit.hh"
#include "tests/support/temporary_directory.hh"
#include "tests/support/tool_run.hh"

namespace wortfix {
namespace {

constexpr std::uintmax_t FileBytes = 250000 * 100;  // about 24 MB
const std::string MemoryLimit = "ulimit -v 12000;";  // kilobytes, half the file

// What these tests show needs the limit on the address space, which
// AddressSanitizer leaves no room for: its own memory alone is more than half
// the file.
class LargeFile : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef WORTFIX_TESTS_UNDER_ADDRESS_SANITIZER
        GTEST_SKIP() << "AddressSanitizer reserves more address space at start than ulimit -v leaves";
#endif
    }
};

TEST_F(LargeFile, CheckDumpAndBuildStreamAFileLargerThanTheirMemory)
{
    TemporaryDirectory scratch;
    const auto data = scratch / "daten";
    WriteBytes(scratch / "quelle.tsv", "Haus\tGebäude\n");
    ASSERT_EQ(RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path()).status, 0);
    // Zero bytes, as truncate leaves them, behind a header naming 101.
    const auto a = data / "WORTFIXA.DBS";
    std::filesystem::resize_file(a, FileBytes);
    {
        std::fstream file(a, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((27 - 1) * 100);
        file << RecordBytes("101");
    }
    const RecordNumber count = static_cast<RecordNumber>(FileBytes / 100);

    const ToolResult check = RunTool("check " + Quoted(data), scratch.path(), MemoryLimit);
    EXPECT_EQ(check.status, 1) << check.err;
    EXPECT_EQ(check.err, "");
    EXPECT_NE(check.out.find("WORTFIXA.DBS Satz 101: Feld term, Zeichen 1: Code 0"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("WORTFIXA.DBS: und " + std::to_string(count - 100 - 50) + " weitere Probleme"),
              std::string::npos)
        << check.out;

    const ToolResult dump = RunTool("dump " + Quoted(data) + " a", scratch.path(), MemoryLimit);
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("A\t" + std::to_string(count) + "\tprivate\t\t\t\t\n"), std::string::npos);

    const ToolResult build =
        RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path(), MemoryLimit);
    EXPECT_EQ(build.status, 0) << build.err;
    EXPECT_NE(build.out.find(std::to_string(count - 100) + " der Privatbank"), std::string::npos) << build.out;
    EXPECT_EQ(std::filesystem::file_size(a), static_cast<std::uintmax_t>(count) * 100) << "the same whole records";
}

TEST_F(LargeFile, ASourceLargerThanTheMemoryEndsWithOneLineNotAnAbort)
{
    TemporaryDirectory scratch;
    WriteBytes(scratch / "gross.tsv", "");
    std::filesystem::resize_file(scratch / "gross.tsv", FileBytes);
    const ToolResult build =
        RunTool("build " + Quoted(scratch / "gross.tsv") + " " + Quoted(scratch / "daten"), scratch.path(), MemoryLimit);
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.err.find("Arbeitsspeicher"), std::string::npos) << build.err;
    EXPECT_EQ(std::count(build.err.begin(), build.err.end(), '\n'), 1) << build.err;
}

}  // namespace
}  // namespace wortfix
