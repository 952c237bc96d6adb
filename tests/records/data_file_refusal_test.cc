// Names in the data directory that are no regular files (FIFOs, directories,
// sockets, symbolic links, dangling ones included) are refused at once by
// the program and by the tool, without blocking and without creating or
// changing anything outside the directory.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "base/file_error.hh"
#include "records/term_index.hh"
#include "records/database_files.hh"
#include "records/info_file.hh"
#include "tests/support/child_process.hh"
#include "tests/support/temporary_directory.hh"
#include "tests/support/tool_run.hh"

namespace wortfix {
namespace {

enum class Kind { Fifo, Directory, Socket, LinkToFile, DanglingLink };

struct KindCase {
    Kind kind;
    const char* name;
    const char* words;  // how the tool's report names it
};

constexpr KindCase Kinds[] = {
    {Kind::Fifo, "FIFO", "ein FIFO"},
    {Kind::Directory, "directory", "ein Verzeichnis"},
    {Kind::Socket, "socket", "ein Socket"},
    {Kind::LinkToFile, "link to a file outside", "eine symbolische Verknüpfung"},
    {Kind::DanglingLink, "dangling link to outside", "eine symbolische Verknüpfung"},
};

const std::string OutsideBytes = RecordBytes("root:x:0:0") + RecordBytes("daemon:x:1:1");

// Puts kind under path; links point into outside, which the test then checks.
void Plant(Kind kind, const std::filesystem::path& path, const std::filesystem::path& outside)
{
    std::filesystem::remove_all(path);
    switch (kind) {
    case Kind::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
        break;
    case Kind::Directory:
        std::filesystem::create_directory(path);
        break;
    case Kind::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.string().size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        ::close(fd);
        break;
    }
    case Kind::LinkToFile:
        WriteBytes(outside / "passwd", OutsideBytes);
        std::filesystem::create_symlink(outside / "passwd", path);
        break;
    case Kind::DanglingLink:
        std::filesystem::create_symlink(outside / "x", path);
        break;
    }
}

// Nothing outside the data directory was created or changed.
void ExpectOutsideUntouched(Kind kind, const std::filesystem::path& outside)
{
    if (kind == Kind::LinkToFile) {
        EXPECT_EQ(ReadBytes(outside / "passwd"), OutsideBytes);
    }
    if (kind == Kind::DanglingLink) {
        EXPECT_FALSE(std::filesystem::exists(outside / "x"));
    }
}

TEST(DataFileRefusal, TheProgramRefusesEveryNameThatIsNoRegularFileWithoutBlocking)
{
    for (const KindCase& c : Kinds) {
        for (const bool info_file : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (info_file ? " as WORTFIX0.DBS" : " as WORTFIXA.DBS"));
            TemporaryDirectory directory;
            TemporaryDirectory outside;
            Plant(c.kind, directory / (info_file ? InfoFileName : "WORTFIXA.DBS"), outside.path());
            const ChildResult result = RunInChild(
                [&] {
                    try {
                        if (info_file) {
                            LoadInfoLines(directory.path());
                        } else {
                            DatabaseFiles files(directory.path());
                            (void)files.database.Open('A');
                        }
                    } catch (const FileError& error) {
                        // The report says what stands under the name.
                        return error.Message().find(std::string(" ist ") + c.words + ", keine gewöhnliche Datei") !=
                                       std::string::npos
                                   ? 0
                                   : 2;
                    }
                    return 1;
                },
                10);
            EXPECT_TRUE(result.exited && result.code == 0) << result.Describe();
            ExpectOutsideUntouched(c.kind, outside.path());
        }
    }
}

TEST(DataFileRefusal, StartUpCreatesNoFileThroughADanglingLink)
{
    TemporaryDirectory directory;
    TemporaryDirectory outside;
    std::filesystem::create_symlink(outside / "planted", directory / InfoFileName);
    EXPECT_THROW(LoadInfoLines(directory.path()), FileError);
    EXPECT_FALSE(std::filesystem::exists(outside / "planted"));
    EXPECT_TRUE(std::filesystem::is_symlink(directory / InfoFileName)) << "the link is left alone";
}

// Root may write anywhere, so the child drops to an unprivileged user first.
TEST(DataFileRefusal, AMissingInformationFileInAReadOnlyDirectoryReadsAsEmpty)
{
    TemporaryDirectory directory;
    const auto data = directory / "daten";
    std::filesystem::create_directory(data);
    ASSERT_EQ(::chmod(directory.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    const ChildResult result = RunInChild(
        [&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
            const auto lines = LoadInfoLines(data);
            if (lines.size() != 401 || lines[1] != std::string(InfoLineLength, '\0')) return 1;
            DatabaseFiles files(data);
            if (!files.database.Open('A') || files.database.RecordCount() != 0) return 4;
            try {
                files.database.AppendRecord({"Neu", "", "", ""});
                return 5;  // no append may be reported stored
            } catch (const FileError& error) {
                return error.ErrorNumber() == EACCES ? 0 : 6;
            }
        },
        10);
    EXPECT_TRUE(result.exited && result.code == 0) << result.Describe();
    EXPECT_FALSE(std::filesystem::exists(data / InfoFileName));
    ::chmod(data.c_str(), 0755);
}

struct ToolRefusal : ::testing::Test {
    TemporaryDirectory scratch;
    TemporaryDirectory outside;
    std::filesystem::path data = scratch / "daten";

    void SetUp() override
    {
        WriteBytes(scratch / "quelle.tsv", "Dach\tBedeckung\nHaus\tGebäude\n");
        ASSERT_EQ(RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path()).status, 0);
    }
};

TEST_F(ToolRefusal, CheckDumpAndBuildRefuseANameThatIsNoRegularFile)
{
    for (const KindCase& c : Kinds) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadBytes(data / "WORTFIXH.DBS");
        Plant(c.kind, data / "WORTFIXD.DBS", outside.path());

        const ToolResult check = RunTool("check " + Quoted(data), scratch.path(), {}, 20);
        EXPECT_EQ(check.status, 1) << check.err;
        EXPECT_NE(check.out.find(std::string("WORTFIXD.DBS: ist ") + c.words + ", keine gewöhnliche Datei"),
                  std::string::npos)
            << check.out;

        const ToolResult dump = RunTool("dump " + Quoted(data) + " D", scratch.path(), {}, 20);
        EXPECT_EQ(dump.status, 1) << dump.err;
        EXPECT_NE(dump.err.find("WORTFIXD.DBS"), std::string::npos) << dump.err;

        const ToolResult build =
            RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path(), {}, 20);
        EXPECT_EQ(build.status, 1) << build.out << build.err;
        EXPECT_NE(build.err.find(std::string("WORTFIXD.DBS ist ") + c.words), std::string::npos) << build.err;
        EXPECT_EQ(ReadBytes(data / "WORTFIXH.DBS"), before) << "nothing written";
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            // The first build's term index stays; nothing else is hidden.
            if (entry.path().filename() == TermIndexFileName) continue;
            EXPECT_NE(entry.path().filename().string()[0], '.') << "no temporary left: " << entry.path();
            ++files;
        }
        EXPECT_EQ(files, 26u);
        ExpectOutsideUntouched(c.kind, outside.path());
    }
}

}  // namespace
}  // namespace wortfix
