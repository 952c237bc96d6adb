// An overwrite of a record that crosses a page of the file goes through the
// journal, so that a process killed in the middle of it leaves a write that
// the next open completes, never a record half old and half new.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "base/file_error.hh"
#include "records/record_file.hh"
#include "records/record_journal.hh"
#include "records/write_calls.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

constexpr std::size_t Length = 100;
constexpr RecordNumber Records = 130;
// Bytes 12200-12299: across the page border at 12288.
constexpr RecordNumber Crossing = 123;

std::string Record(char fill) { return std::string(Length, fill); }

// The injected pwrite: the write of `cut_size` bytes stops after half of
// them and the process dies, as a kill between two pages of a write leaves it.
std::size_t cut_size = 0;
ssize_t DieHalfway(int fd, const void* data, std::size_t size, off_t offset)
{
    if (size != cut_size) return ::pwrite(fd, data, size, offset);
    if (::pwrite(fd, data, size / 2, offset) < 0) ::_exit(2);
    ::_exit(9);
}

class RecordJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string bytes;
        for (RecordNumber n = 1; n <= Records; ++n) bytes += Record(static_cast<char>('a' + n % 26));
        WriteBytes(path, bytes);
        original = bytes;
    }

    // Writes record Crossing as all 'Z' in a child that dies halfway through
    // the write of `size` bytes.
    void WriteAndDieHalfway(std::size_t size)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cut_size = size;
            RecordLayerWriteCalls().pwrite = DieHalfway;
            RecordFile file;
            file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
            file.Write(Crossing, Record('Z'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the child died in the cut write";
    }

    std::string RecordAt(const std::string& bytes, RecordNumber n)
    {
        return bytes.substr(static_cast<std::size_t>(n - 1) * Length, Length);
    }

    void ExpectOnlyCrossingIs(const std::string& expected)
    {
        const std::string bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), original.size());
        EXPECT_EQ(RecordAt(bytes, Crossing), expected);
        std::string others = bytes;
        others.replace(static_cast<std::size_t>(Crossing - 1) * Length, Length, RecordAt(original, Crossing));
        EXPECT_EQ(others, original) << "no other byte changes";
        EXPECT_FALSE(std::filesystem::exists(JournalPath(path)));
    }

    TemporaryDirectory directory;
    std::filesystem::path path = directory / "WORTFIXJ.DBS";
    std::string original;
};

TEST_F(RecordJournalTest, AWriteCutInTheRecordIsCompletedByTheNextOpen)
{
    WriteAndDieHalfway(Length);
    ASSERT_NE(RecordAt(ReadBytes(path), Crossing), Record('Z')) << "the cut left the record torn on disk";
    ASSERT_TRUE(std::filesystem::exists(JournalPath(path)));

    RecordFile file;
    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
    EXPECT_EQ(file.Read(Crossing), Record('Z'));
    ExpectOnlyCrossingIs(Record('Z'));
}

TEST_F(RecordJournalTest, AWriteCutInTheJournalLeavesTheOldRecord)
{
    WriteAndDieHalfway(sizeof(std::uint64_t) * 5 + Length + sizeof(std::uint64_t));
    RecordFile file;
    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
    ExpectOnlyCrossingIs(RecordAt(original, Crossing));
}

TEST_F(RecordJournalTest, AJournalOfAFileSinceReplacedIsDropped)
{
    WriteAndDieHalfway(Length);
    // A rebuild renames a new file over the one the journal belongs to.
    const std::filesystem::path rebuilt = directory / "rebuilt";
    WriteBytes(rebuilt, original);
    std::filesystem::rename(rebuilt, path);

    RecordFile file;
    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
    ExpectOnlyCrossingIs(RecordAt(original, Crossing));
}

TEST_F(RecordJournalTest, AnUpdateCompletesAPendingJournalBeforeItReads)
{
    RecordFile file;
    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
    WriteAndDieHalfway(Length);  // another program, while this one has the file open
    std::string seen;
    file.Update([&](LockedRecords& records) { seen = records.Read(Crossing); }, "Test");
    EXPECT_EQ(seen, Record('Z'));
    ExpectOnlyCrossingIs(Record('Z'));
}

// Something else where the journal goes (a link, a directory) cannot be
// used: every write that would need the journal fails with a German report
// that names the journal and says to remove it; nothing is written, and the
// link's target is never touched.
TEST_F(RecordJournalTest, ALinkOrDirectoryAtTheJournalNameIsRefusedWithItsRemedy)
{
    const std::filesystem::path journal = JournalPath(path);
    const std::filesystem::path target = path.parent_path() / "target";
    const std::function<void()> occupy[] = {
        [&] { std::filesystem::create_symlink(target, journal); },
        [&] { std::filesystem::create_directory(journal); },
    };
    for (const auto& put : occupy) {
        WriteBytes(target, "unberührt");
        put();
        for (const bool at_open : {false, true}) {
            SCOPED_TRACE(at_open ? "at the open" : "at the write");
            RecordFile file;
            try {
                if (!at_open) {
                    std::filesystem::path moved = journal.string() + ".weg";
                    std::filesystem::rename(journal, moved);
                    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
                    std::filesystem::rename(moved, journal);
                    file.Write(Crossing, Record('Z'));
                } else {
                    file.Open(path, Length, RecordFile::Access::ReadWrite, "WORTFIXJ.DBS", "Test");
                }
                ADD_FAILURE() << "no refusal";
            } catch (const FileError& error) {
                const std::string message = error.Message();
                EXPECT_NE(message.find("Bitte .WORTFIXJ.DBS.journal entfernen"), std::string::npos) << message;
                EXPECT_EQ(message.find("symbolic"), std::string::npos) << message;
            }
        }
        EXPECT_EQ(ReadBytes(target), "unberührt");
        std::filesystem::remove(journal);
        ExpectOnlyCrossingIs(RecordAt(original, Crossing));
    }
}

}  // namespace
// The journal's bytes as the next open reads them back, on a little-endian
// machine (every one the program is built for): magic, device 0x102, inode
// 0x304, offset 12200, length 3, "xyz", the FNV-1a checksum of all before it.
const std::string_view JournalOfXyz(
    "WFJOURN1"
    "\x02\x01\x00\x00\x00\x00\x00\x00"
    "\x04\x03\x00\x00\x00\x00\x00\x00"
    "\xa8\x2f\x00\x00\x00\x00\x00\x00"
    "\x03\x00\x00\x00\x00\x00\x00\x00"
    "xyz"
    "\x76\xf7\x03\x51\x02\x45\x3d\xb6",
    51);

struct stat FileWithInode(std::uint64_t inode)
{
    struct stat file {};
    file.st_dev = 0x0102;
    file.st_ino = static_cast<ino_t>(inode);
    return file;
}

TEST(RecordJournalFormat, TheJournalIsWrittenByteForByte)
{
    EXPECT_EQ(JournalBytes(FileWithInode(0x0304), 12200, "xyz"), JournalOfXyz);
    EXPECT_EQ(JournalLength(3), JournalOfXyz.size());
}

TEST(RecordJournalFormat, TheChecksumIsFnv1a)
{
    EXPECT_EQ(JournalChecksum(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(JournalChecksum("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(JournalChecksum("foobar"), 0x85944171f73967e8ull);
}

TEST(RecordJournalFormat, OnlyAWholeJournalOfTheSameFileIsRead)
{
    const std::string whole(JournalOfXyz);
    const auto with = [&](std::size_t at, char byte) {
        std::string changed = whole;
        changed[at] = byte;
        return changed;
    };
    struct Case {
        const char* name;
        std::string journal;
        std::uint64_t inode;
        std::size_t length;
        bool read;
    };
    const Case cases[] = {
        {"whole", whole, 0x0304, 3, true},
        {"cut by one byte", whole.substr(0, whole.size() - 1), 0x0304, 3, false},
        {"one byte too many", whole + "x", 0x0304, 3, false},
        {"empty", "", 0x0304, 3, false},
        {"another file", whole, 0x0305, 3, false},
        {"another record length", whole, 0x0304, 4, false},
        {"a byte of the record changed", with(40, 'X'), 0x0304, 3, false},
        {"the magic changed", with(7, '2'), 0x0304, 3, false},
        {"the checksum changed", with(50, '\x00'), 0x0304, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = ParseJournal(c.journal, FileWithInode(c.inode), c.length);
        if (c.read)
            EXPECT_EQ(entry, (JournalEntry{12200, "xyz"}));
        else
            EXPECT_FALSE(entry.has_value());
    }
}

TEST(RecordJournalFormat, AWriteCrossesAPageWhenItsFirstAndLastByteLieOnTwo)
{
    EXPECT_TRUE(CrossesPage(12200, 100));
    EXPECT_FALSE(CrossesPage(12100, 100));  // ends at 12199
    EXPECT_FALSE(CrossesPage(12188, 100));  // ends at 12287, the page's last byte
    EXPECT_TRUE(CrossesPage(12189, 100));
    EXPECT_EQ(JournalPath("/d/WORTFIXA.DBS"), std::filesystem::path("/d/.WORTFIXA.DBS.journal"));
}

}  // namespace wortfix
