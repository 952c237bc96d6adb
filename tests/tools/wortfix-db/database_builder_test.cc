#include "tools/wortfix-db/database_builder.hh"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "base/codepage.hh"
#include "records/atomic_file.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/database_dump.hh"

namespace wortfix {
namespace {

constexpr const char* SmallSource =
    "# Quelle\n"
    "Haus\tGebäude\n"
    "Heft\tSchreibheft\tKladde\n"
    "hämisch\tschadenfroh\n"
    "Hütte\tkleines Haus\n"
    "Hase\tLangohr\n"
    "Hand\n"
    "Haß\talte Schreibung\n"
    "Hass\tAbneigung\n"
    "Aal\tFisch\n"
    "Öl\tFett\n";

BuildSummary Build(const std::string& utf8, const std::filesystem::path& directory)
{
    SourceIndex index = IndexEntrySource(utf8);
    EXPECT_TRUE(index.problems.empty()) << index.problems[0].message;
    return BuildDatabases(utf8, std::move(index), directory);
}

std::string Term(const DatabaseFiles& files, RecordNumber n)
{
    std::string term = Cp437ToUtf8(files.database.ReadRecord(n).term);
    return term.substr(0, term.find_last_not_of(' ') + 1);
}

struct DatabaseBuilderTest : ::testing::Test {
    TemporaryDirectory directory;
    DatabaseFiles files{directory.path()};
};

TEST_F(DatabaseBuilderTest, LaysOutIndexHeaderAndGroupsInGermanOrder)
{
    const BuildSummary summary = Build(SmallSource, directory.path());
    ASSERT_TRUE(summary.problems.empty());
    EXPECT_EQ(summary.master_entries, 10);

    ASSERT_TRUE(files.database.Open('H'));
    const char* const expected[] = {"hämisch", "Hand", "Hase", "Hass", "Haß", "Haus", "Heft", "Hütte"};
    ASSERT_EQ(files.database.RecordCount(), 108);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Term(files, 101 + i), expected[i]) << i;
    EXPECT_EQ(ReadIndexEntry(files.database, 1), (IndexEntry{101, 106, 6}));
    EXPECT_EQ(ReadIndexEntry(files.database, 5), (IndexEntry{107, 107, 1}));
    EXPECT_EQ(ReadIndexEntry(files.database, 21), (IndexEntry{108, 108, 1}));
    for (const int empty : {2, 4, 9, 26}) {
        EXPECT_EQ(ReadIndexEntry(files.database, empty), IndexEntry{});
        EXPECT_EQ(files.database.ReadRecord(empty).ToBytes(), std::string(100, ' ')) << "blank fields " << empty;
    }
    EXPECT_EQ(files.database.ReadRecord(HeaderRecord).term, "109                ");
    EXPECT_EQ(PrivateStart(files.database), 109);
    for (RecordNumber n = 28; n <= 100; ++n) ASSERT_EQ(files.database.ReadRecord(n).ToBytes(), std::string(100, ' ')) << n;
    EXPECT_EQ(Cp437ToUtf8(files.database.ReadRecord(101).line1), "schadenfroh" + std::string(16, ' '));
    files.CloseAllFiles();

    ASSERT_TRUE(files.database.Open('O'));
    EXPECT_EQ(ReadIndexEntry(files.database, 12), (IndexEntry{101, 101, 1}));
}

// Terms alike in their first nine letters and more are put in order by the
// whole of their keys; equal terms keep the order of the source; a build on
// several threads writes the same bytes as one on a single thread.
TEST_F(DatabaseBuilderTest, LongTermsAlikeAtTheStartAndEqualTermsAreOrderedAsAlways)
{
    const std::string source =
        "Hausmeisterin\t1\n"
        "Hausmeisterei\t2\n"
        "hausmeister\t3\n"
        "Hausmeister\terst\n"
        "Hausmeister\tdann\n"
        "Hausmeisterïn\t4\n"
        "Hausmeisterinnen\t5\n"
        "Hausmeistér\t6\n"
        "Hausmeisterin \t7\n"
        "Hausmeisterän\t8\n"
        "Zebra\tTier\n";
    Build(source, directory.path());
    ASSERT_TRUE(files.database.Open('H'));
    const char* const expected[] = {"hausmeister", "Hausmeister", "Hausmeister", "Hausmeistér", "Hausmeisterän",
                                    "Hausmeisterei", "Hausmeisterin", "Hausmeisterïn", "Hausmeisterin",
                                    "Hausmeisterinnen"};
    ASSERT_EQ(files.database.RecordCount(), 110);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Term(files, 101 + i), expected[i]) << i;
    EXPECT_EQ(files.database.ReadRecord(102).line1.substr(0, 4), "erst");
    EXPECT_EQ(files.database.ReadRecord(103).line1.substr(0, 4), "dann");
    EXPECT_EQ(files.database.ReadRecord(107).line1.substr(0, 1), "1");
    EXPECT_EQ(files.database.ReadRecord(109).line1.substr(0, 1), "7") << "a blank at the end counts before the umlaut";
    files.CloseAllFiles();

    std::map<char, std::string> single;
    for (const char letter : DatabaseLetters) single[letter] = ReadBytes(directory / *DatabaseFileName(letter));
    TemporaryDirectory side_by_side;
    const std::string scaled = [&] {
        std::string text;
        for (int copy = 0; copy < 40; ++copy) text += source;
        return text;
    }();
    SourceIndex index = IndexEntrySource(scaled, 7);
    ASSERT_TRUE(index.problems.empty());
    ASSERT_TRUE(BuildDatabases(scaled, std::move(index), side_by_side.path(), {8, {}}).problems.empty());
    TemporaryDirectory one_thread;
    ASSERT_TRUE(BuildDatabases(scaled, one_thread.path()).problems.empty());
    for (const char letter : DatabaseLetters)
        EXPECT_EQ(ReadBytes(side_by_side / *DatabaseFileName(letter)),
                  ReadBytes(one_thread / *DatabaseFileName(letter)))
            << letter;
}

// The records of one word, one per meaning, stand together in the order of
// the source, before longer terms that begin with the word, whatever the
// alphabet of their sense marks says.
TEST_F(DatabaseBuilderTest, TheRecordsOfAWordKeepTheOrderOfTheirMeanings)
{
    Build("Bankangestellter\tAngestellter\n"
          "Bank\tGeldinstitut\n"
          "Bank (Sitzmöbel)\tSitzmöbel\n"
          "Bank (Aufschub)\tAufschub\n"
          "Bank\tSandbank\n"
          "Ban\tBann\n"
          "bank\tklein\n",
          directory.path());
    ASSERT_TRUE(files.database.Open('B'));
    const char* const expected[] = {"Ban", "bank", "Bank", "Bank (Sitzmöbel)", "Bank (Aufschub)", "Bank",
                                    "Bankangestellter"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Term(files, 101 + i), expected[i]) << i;
    EXPECT_EQ(files.database.ReadRecord(102).line1.substr(0, 5), "klein");
    EXPECT_EQ(files.database.ReadRecord(103).line1.substr(0, 4), "Geld");
    EXPECT_EQ(files.database.ReadRecord(106).line1.substr(0, 4), "Sand");
}

TEST_F(DatabaseBuilderTest, ALetterWithoutEntriesGetsAnEmptyDatabase)
{
    Build(SmallSource, directory.path());
    for (const char letter : DatabaseLetters) EXPECT_TRUE(std::filesystem::exists(directory / *DatabaseFileName(letter)));
    ASSERT_TRUE(files.database.Open('Q'));
    EXPECT_EQ(files.database.RecordCount(), 100);
    EXPECT_EQ(PrivateStart(files.database), 101);
    for (int k = 1; k <= 26; ++k) EXPECT_EQ(ReadIndexEntry(files.database, k), IndexEntry{});
}

TEST_F(DatabaseBuilderTest, ARebuildKeepsThePrivateLibraryAfterTheNewMasterPart)
{
    Build(SmallSource, directory.path());
    ASSERT_TRUE(files.database.Open('H'));
    files.database.AppendRecord({"Hobby", "privat eins", "", ""});
    files.database.AppendRecord({"Haus", "privat zwei", "", ""});
    files.CloseAllFiles();

    const BuildSummary summary = Build(std::string(SmallSource) + "Hafen\tAnlegestelle\n", directory.path());
    ASSERT_TRUE(summary.problems.empty());
    EXPECT_EQ(summary.private_entries_kept, 2);
    ASSERT_TRUE(files.database.Open('H'));
    EXPECT_EQ(files.database.RecordCount(), 111);
    EXPECT_EQ(PrivateStart(files.database), 110);
    EXPECT_EQ(ReadIndexEntry(files.database, 1), (IndexEntry{101, 107, 7}));
    EXPECT_EQ(Term(files, 101), "Hafen");
    EXPECT_EQ(Term(files, 110), "Hobby");
    EXPECT_EQ(Term(files, 111), "Haus");
    EXPECT_EQ(Cp437ToUtf8(files.database.ReadRecord(111).line1), "privat zwei" + std::string(16, ' '));
}

TEST_F(DatabaseBuilderTest, AFileTheProgramCreatedEmptyIsAllPrivateLibrary)
{
    ASSERT_TRUE(files.database.Open('H'));  // created empty, as the program does for a missing file
    files.database.AppendRecord({"Hobby", "vom Benutzer", "", ""});
    files.database.AppendRecord({"Heft", "auch privat", "", ""});
    files.CloseAllFiles();

    const BuildSummary summary = Build(SmallSource, directory.path());
    ASSERT_TRUE(summary.problems.empty()) << summary.problems[0];
    EXPECT_EQ(summary.private_entries_kept, 2);
    ASSERT_TRUE(files.database.Open('H'));
    EXPECT_EQ(PrivateStart(files.database), 109);
    ASSERT_EQ(files.database.RecordCount(), 110);
    EXPECT_EQ(Term(files, 108), "Hütte");
    EXPECT_EQ(Term(files, 109), "Hobby");
    EXPECT_EQ(files.database.ReadRecord(110).line1, FitField("auch privat", LineWidth));
}

TEST_F(DatabaseBuilderTest, RefusesToGuessThePrivateLibraryBehindADamagedHeader)
{
    for (const char* header : {"50", "-3"}) {
        TemporaryDirectory damaged;
        std::string bytes;
        for (int n = 1; n <= 60; ++n) bytes += RecordBytes(n == HeaderRecord ? header : "Quark");
        WriteBytes(damaged / "WORTFIXQ.DBS", bytes);

        const BuildSummary summary = Build(SmallSource, damaged.path());
        ASSERT_EQ(summary.problems.size(), 1u) << header;
        EXPECT_NE(summary.problems[0].find("WORTFIXQ.DBS"), std::string::npos);
        EXPECT_EQ(ReadBytes(damaged / "WORTFIXQ.DBS"), bytes);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(damaged.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"WORTFIXQ.DBS"}) << "nothing is written, nothing left behind";
    }
}

// A database of 100 records or more must name its private start, 101 to the
// end + 1: a header that reads as 0 made the rebuild keep the whole old file
// as private entries, and one beyond the end dropped them.
TEST_F(DatabaseBuilderTest, RefusesADatabaseWhoseHeaderIsNoPrivateStartAndWritesNothing)
{
    Build(SmallSource, directory.path());
    ASSERT_TRUE(files.database.Open('H'));
    for (const char* term : {"Hobby", "Heim", "Hut"}) files.database.AppendRecord({term, "privat", "", ""});
    const RecordNumber count = files.database.RecordCount();
    files.CloseAllFiles();
    const std::string built = ReadBytes(directory / "WORTFIXH.DBS");

    const struct {
        const char* damage;
        std::string header;
    } cases[] = {
        {"NUL bytes", std::string(100, '\0')},
        {"letters", RecordBytes("abc")},
        {"blanks", RecordBytes("")},
        {"a number with a tail", RecordBytes("109abc")},
        {"ten beyond the end", RecordBytes(std::to_string(count + 10))},
        {"inside the reserved part", RecordBytes("100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        std::string damaged = built;
        damaged.replace((HeaderRecord - 1) * 100, 100, c.header);
        WriteBytes(directory / "WORTFIXH.DBS", damaged);
        const std::string other = ReadBytes(directory / "WORTFIXA.DBS");

        const BuildSummary summary = Build(SmallSource, directory.path());
        ASSERT_EQ(summary.problems.size(), 1u);
        EXPECT_NE(summary.problems[0].find("WORTFIXH.DBS: Satz 27"), std::string::npos) << summary.problems[0];
        EXPECT_EQ(ReadBytes(directory / "WORTFIXH.DBS"), damaged) << "nothing written";
        EXPECT_EQ(ReadBytes(directory / "WORTFIXA.DBS"), other);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 26) << "no temporaries";
    }
}

// What a build killed before its rename leaves: temporaries that nobody
// holds. Those of a writer still at work, and names of any other pattern or
// directory, stay.
TEST_F(DatabaseBuilderTest, ABuildRemovesTheTemporariesOfKilledBuildsAndOnlyThose)
{
    Build(SmallSource, directory.path());
    const std::vector<std::string> stale = {".WORTFIXA.DBS.a1B2c3", ".WORTFIXZ.DBS.zzzzzz", ".WORTFIXH.DBS.000000"};
    const std::vector<std::string> kept = {".WORTFIXA.DBS.abc", ".WORTFIXA.DBS.abcdefg", ".WORTFIX0.DBS.a1B2c3",
                                           ".notes.a1B2c3", "WORTFIXA.DBS.a1B2c3", ".WORTFIXA.DBS.ab-cd!"};
    for (const auto& name : stale) WriteBytes(directory / name, std::string(5000, 'x'));
    for (const auto& name : kept) WriteBytes(directory / name, "x");
    TemporaryDirectory elsewhere;
    WriteBytes(elsewhere / ".WORTFIXA.DBS.a1B2c3", "x");
    AtomicFile writing(directory / "WORTFIXB.DBS");  // another writer, alive
    writing.Write("neu");

    const BuildSummary summary = Build(SmallSource, directory.path());
    ASSERT_TRUE(summary.problems.empty());
    EXPECT_EQ(summary.stale_temporaries_removed, 3);
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(directory / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(directory / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(elsewhere / ".WORTFIXA.DBS.a1B2c3"));
    EXPECT_TRUE(writing.Commit()) << "the living writer's temporary is still there";
    EXPECT_EQ(ReadBytes(directory / "WORTFIXB.DBS"), "neu");
}

TEST_F(DatabaseBuilderTest, AnEmptyFileOrAHeaderBeyondTheEndHoldsNothingToKeep)
{
    WriteBytes(directory / "WORTFIXA.DBS", "");
    std::string beyond;
    for (int n = 1; n <= 26; ++n) beyond += RecordBytes("");
    beyond += RecordBytes("5000");
    WriteBytes(directory / "WORTFIXB.DBS", beyond);
    const BuildSummary summary = Build(SmallSource, directory.path());
    EXPECT_TRUE(summary.problems.empty());
    EXPECT_EQ(summary.private_entries_kept, 0);
    ASSERT_TRUE(files.database.Open('B'));
    EXPECT_EQ(files.database.RecordCount(), 100);
}

TEST_F(DatabaseBuilderTest, BuildDumpBuildGivesIdenticalFiles)
{
    Build(std::string(SmallSource) + "Zwanzig\t Einrückung bleibt\t\tdritte Zeile\nZebra\tTier\t\t\n", directory.path());
    std::ostringstream dumped;
    DumpSource(directory.path(), dumped);
    TemporaryDirectory second;
    Build(dumped.str(), second.path());
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        EXPECT_EQ(ReadBytes(directory / name), ReadBytes(second / name)) << name;
    }
    EXPECT_NE(dumped.str().find("Zwanzig\t Einrückung bleibt\t\tdritte Zeile\n"), std::string::npos) << dumped.str();
    EXPECT_NE(dumped.str().find("Hand\n"), std::string::npos);
}

TEST_F(DatabaseBuilderTest, DumpShowsEveryEntryWithItsPlaceAndBank)
{
    Build("Öl\tFett\nOase\n", directory.path());
    ASSERT_TRUE(files.database.Open('O'));
    files.database.AppendRecord({Cp437("Ölig"), Cp437("fettig   "), "", ""});
    files.CloseAllFiles();
    std::ostringstream out;
    DumpEntries(directory.path(), "OA", out);
    EXPECT_EQ(out.str(),
              "O\t101\tmaster\tOase\t\t\t\n"
              "O\t102\tmaster\tÖl\tFett\t\t\n"
              "O\t103\tprivate\tÖlig\tfettig\t\t\n");

    std::filesystem::remove(directory / "WORTFIXQ.DBS");
    ASSERT_TRUE(files.database.Open('Q'));  // created empty by the program: only the user's entries
    files.database.AppendRecord({"Quark", "privat", "", ""});
    files.CloseAllFiles();
    std::ostringstream created;
    DumpEntries(directory.path(), "Q", created);
    EXPECT_EQ(created.str(), "Q\t1\tprivate\tQuark\tprivat\t\t\n");
}

}  // namespace
}  // namespace wortfix
