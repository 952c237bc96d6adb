// Storing a corrected explanation in the record layer: whole, under the lock,
// only over the entry the list was read from, never over a reserved record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "records/database_files.hh"
#include "records/explanation_correction.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

struct CorrectionStoreTest : ::testing::Test {
    TemporaryDirectory directory;
    DatabaseFiles files{directory.path()};
    std::string original;

    std::filesystem::path Database() const { return directory / "WORTFIXH.DBS"; }

    // Records 1-100 reserved (an index record and the header among them),
    // then entries 101 to 110.
    void SetUp() override
    {
        for (RecordNumber n = 1; n <= 110; ++n) {
            if (n == 8) original += RecordBytes("", "101", "110", "1");
            else if (n == HeaderRecord) original += RecordBytes("108");
            else if (n <= 100) original += RecordBytes("");
            else original += RecordBytes("Haus" + std::to_string(n), "alte Zeile eins", "alte Zeile zwei", "drei");
        }
        WriteBytes(Database(), original);
        ASSERT_TRUE(files.database.Open('H'));
    }

    static std::string Term(RecordNumber n) { return RecordBytes("Haus" + std::to_string(n)).substr(0, 19); }
};

TEST_F(CorrectionStoreTest, StoresTheThreeLinesAndChangesNoOtherByte)
{
    const Lines lines = {"neue Zeile" + std::string(17, ' '), "kurz", std::string(30, 'L')};
    EXPECT_EQ(CorrectExplanation(files.database, 105, Term(105), lines), CorrectionResult::Stored);
    std::string expected = original;
    expected.replace(104 * 100, 100,
                     RecordBytes("Haus105", "neue Zeile", "kurz" + std::string(23, ' '), std::string(27, 'L')));
    EXPECT_EQ(ReadBytes(Database()), expected) << "the term kept, a short line padded, a long one cut";
}

TEST_F(CorrectionStoreTest, WritesNothingWhenTheRecordHoldsAnotherTermNow)
{
    const Lines lines = {"x", "y", "z"};
    EXPECT_EQ(CorrectExplanation(files.database, 105, Term(106), lines), CorrectionResult::Changed);
    EXPECT_EQ(ReadBytes(Database()), original);
}

TEST_F(CorrectionStoreTest, RefusesIndexHeaderReservedAndMissingRecords)
{
    const Lines lines = {"x", "y", "z"};
    for (const RecordNumber n : {RecordNumber{-1}, RecordNumber{0}, RecordNumber{1}, RecordNumber{8},
                                 HeaderRecord, RecordNumber{100}, RecordNumber{111}, RecordNumber{5000}}) {
        EXPECT_EQ(CorrectExplanation(files.database, n, n > 100 ? std::string(19, '\0') : files.database.ReadRecord(n).term, lines),
                  CorrectionResult::Refused)
            << n;
        EXPECT_EQ(ReadBytes(Database()), original) << n;
    }
}

TEST_F(CorrectionStoreTest, ADatabaseRebuiltSinceTheListWasReadIsCheckedAsItIsNow)
{
    // A rebuild renames a new file over the old one: record 105 now holds
    // another entry, and the correction must not land on it.
    std::string rebuilt = original;
    rebuilt.replace(104 * 100, 100, RecordBytes("Hausboot", "ein Boot", "", ""));
    const std::filesystem::path fresh = directory / "neu.tmp";
    WriteBytes(fresh, rebuilt);
    std::filesystem::rename(fresh, Database());

    const Lines lines = {"x", "y", "z"};
    EXPECT_EQ(CorrectExplanation(files.database, 105, Term(105), lines), CorrectionResult::Changed);
    EXPECT_EQ(ReadBytes(Database()), rebuilt);
    // The same term in the new file is still that entry: stored there.
    EXPECT_EQ(CorrectExplanation(files.database, 106, Term(106), lines), CorrectionResult::Stored);
    EXPECT_EQ(ReadBytes(Database()).substr(105 * 100, 100), RecordBytes("Haus106", "x", "y", "z"));
}

// A child stores corrections of three records in a loop, each record turning
// from its old explanation to a new one and back; it is killed with SIGKILL
// at a random moment. Afterwards every record is one of its two versions and
// every other byte of the file is unchanged.
TEST_F(CorrectionStoreTest, AKillAtAnyMomentLeavesTheOldOrTheNewRecord)
{
    const std::array<RecordNumber, 3> corrected = {101, 105, 110};
    const Lines fresh = {"ganz neue Zeile eins", "ganz neue Zeile zwei", "ganz neue Zeile drei"};
    const Lines old = {"alte Zeile eins", "alte Zeile zwei", "drei"};
    std::mt19937 random(20240917);
    files.CloseAllFiles();
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            DatabaseFiles writer(directory.path());
            if (!writer.database.Open('H')) ::_exit(3);
            for (long i = 0; i < 1000000; ++i) {
                const RecordNumber n = corrected[static_cast<std::size_t>(i % 3)];
                const Lines& lines = (i / 3) % 2 == 0 ? fresh : old;
                if (CorrectExplanation(writer.database, n, Term(n), lines) != CorrectionResult::Stored) ::_exit(4);
                if (i == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(5);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child stored its first correction";
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;

        const std::string bytes = ReadBytes(Database());
        ASSERT_EQ(bytes.size(), original.size()) << "round " << round;
        std::string others = bytes;
        for (const RecordNumber n : corrected) {
            const std::size_t at = static_cast<std::size_t>(n - 1) * 100;
            const std::string record = bytes.substr(at, 100);
            const std::string term = "Haus" + std::to_string(n);
            ASSERT_TRUE(record == RecordBytes(term, old[0], old[1], old[2]) ||
                        record == RecordBytes(term, fresh[0], fresh[1], fresh[2]))
                << "round " << round << ", record " << n << ": " << record;
            others.replace(at, 100, original.substr(at, 100));
        }
        ASSERT_EQ(others, original) << "round " << round;
    }
}

}  // namespace
}  // namespace wortfix
