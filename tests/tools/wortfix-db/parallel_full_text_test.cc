#include "tools/wortfix-db/parallel_full_text.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

// Databases of several sizes, one missing, one with nothing to examine, with
// the key in scattered records and fields, in master and private entries.
struct ParallelSearchTest : ::testing::Test {
    TemporaryDirectory directory;

    void SetUp() override
    {
        const auto write = [&](char letter, RecordNumber records, const std::string& header, int every) {
            std::string bytes;
            for (RecordNumber n = 1; n <= records; ++n) {
                std::string field = std::to_string(n);
                field.insert(field.begin(), 'T');
                if (n >= FirstDataRecord && n % every == 0) field = "Rat" + std::string(n % 2 == 0 ? "HAUS" : "haus");
                const int k = static_cast<int>(n % 4);
                bytes += n == HeaderRecord ? RecordBytes(header)
                                           : RecordBytes(k == 0 ? field : "T", k == 1 ? field : "", k == 2 ? field : "",
                                                         k == 3 ? field : "");
            }
            WriteBytes(directory / *DatabaseFileName(letter), bytes);
        };
        write('A', 300, "250", 7);
        write('C', 90, "", 1);
        write('D', 1000, "", 3);
        write('Z', 101, "101", 1);
    }

    // What one scan from A to Z, database by database, makes of the hits.
    std::string OneScan(const FullTextMatcher& matcher)
    {
        std::ostringstream out;
        DatabaseFiles files(directory.path());
        FullTextScanner scanner(matcher);
        for (const char letter : DatabaseLetters) {
            if (!files.database.OpenIfExists(letter)) continue;
            const RecordNumber private_first = PrivateStart(files.database);
            scanner.Scan(files, FirstDataRecord, files.database.RecordCount(),
                         [&](RecordNumber n, std::string_view record, const FieldPositions& positions) {
                             if (positions.Any())
                                 Print(out, {letter, n, IsPrivateRecord(n, private_first), nullptr, positions},
                                       record);
                             return true;
                         });
            files.CloseAllFiles();
        }
        return out.str();
    }

    static void Print(std::ostream& out, const FullTextHit& hit, std::string_view record)
    {
        out << hit.letter << ' ' << hit.record << ' ' << hit.private_bank << ' ' << record.substr(0, 8);
        for (const int p : hit.positions.position) out << ' ' << p;
        out << '\n';
    }
};

TEST_F(ParallelSearchTest, HitsComeInTheOrderOfOneScanWhateverTheThreadsAndRuns)
{
    const FullTextMatcher matcher("haus");
    const std::string expected = OneScan(matcher);
    ASSERT_NE(expected.find("A 105 0"), std::string::npos) << expected.substr(0, 200);
    ASSERT_NE(expected.find("A 252 1"), std::string::npos);
    ASSERT_NE(expected.find("Z 101 1"), std::string::npos);
    ASSERT_EQ(expected.find("C "), std::string::npos);
    for (const unsigned threads : {1u, 2u, 8u}) {
        for (const RecordNumber run : {RecordNumber{1}, RecordNumber{7}, SearchRunRecords}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, runs of " + std::to_string(run));
            std::ostringstream out;
            std::string letters;
            const long hits = SearchAllDatabases(
                directory.path(), matcher, threads, out,
                [&](char letter, const DatabaseFiles* files) { letters += files == nullptr ? '-' : letter; },
                [](std::ostream& o, const FullTextHit& hit) { Print(o, hit, hit.entry->ToBytes()); }, run);
            EXPECT_EQ(out.str(), expected);
            EXPECT_EQ(letters, "A-CD---------------------Z");
            EXPECT_EQ(hits, static_cast<long>(std::count(expected.begin(), expected.end(), '\n')));
        }
    }
}

}  // namespace
}  // namespace wortfix
