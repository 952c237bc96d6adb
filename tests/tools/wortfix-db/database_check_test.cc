#include "tools/wortfix-db/database_check.hh"

#include <gtest/gtest.h>

#include <functional>

#include "records/letter_rules.hh"
#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/database_builder.hh"

namespace wortfix {
namespace {

// Database H of this source: group HA 101-103, HE 104-105, HO 106; private 107.
std::string CleanDatabase()
{
    static const std::string source = "Haus\tGebäude\nHase\nHand\nHeft\nHerz\nHof\n";
    return LayoutDatabase(source, IndexEntrySource(source).by_letter['H' - 'A'], RecordBytes("Hobby", "privat"));
}

void SetRecord(std::string& file, RecordNumber n, const std::string& record)
{
    file.replace(static_cast<std::size_t>(n - 1) * 100, 100, record);
}

void SetIndex(std::string& file, int k, const char* first, const char* last, const char* third)
{
    SetRecord(file, k, RecordBytes("", first, last, third));
}

// The check of database H holding bytes, read from a file as the tool does.
std::vector<CheckProblem> Check(const std::string& bytes)
{
    TemporaryDirectory directory;
    WriteBytes(directory / "WORTFIXH.DBS", bytes);
    DatabaseImage image;
    EXPECT_TRUE(image.Open(directory / "WORTFIXH.DBS", "WORTFIXH.DBS"));
    return CheckDatabase('H', image);
}

TEST(DatabaseCheck, ACleanDatabaseHasNoProblems)
{
    EXPECT_EQ(Check(CleanDatabase()), std::vector<CheckProblem>{});
}

TEST(DatabaseCheck, FindsEachKindOfDamage)
{
    const struct {
        const char* damage;
        std::function<void(std::string&)> apply;
        RecordNumber record;
        const char* part_of_message;
    } cases[] = {
        {"partial last record", [](std::string& f) { f += "xyz"; }, 0, "Vielfaches"},
        {"too short", [](std::string& f) { f.resize(5000); }, 0, "nur 50"},
        {"header beyond the file", [](std::string& f) { SetRecord(f, 27, RecordBytes("500")); }, 27, "Privatbank"},
        {"blank header", [](std::string& f) { SetRecord(f, 27, RecordBytes("")); }, 27, "keine Zahl"},
        {"header of NUL bytes", [](std::string& f) { SetRecord(f, 27, std::string(100, '\0')); }, 27, "keine Zahl"},
        {"header of letters", [](std::string& f) { SetRecord(f, 27, RecordBytes("abc")); }, 27, "keine Zahl"},
        {"header with a tail", [](std::string& f) { SetRecord(f, 27, RecordBytes("107x")); }, 27, "keine Zahl"},
        {"header ten beyond the end", [](std::string& f) { SetRecord(f, 27, RecordBytes("117")); }, 27, "nennt 117"},
        {"group before the master part", [](std::string& f) { SetIndex(f, 1, "50", "103", "3"); }, 1, "Stammteil"},
        {"group in the private part", [](std::string& f) { SetIndex(f, 15, "106", "107", "2"); }, 15, "Stammteil"},
        {"group upside down", [](std::string& f) { SetIndex(f, 5, "105", "104", "2"); }, 5, "Stammteil"},
        {"incomplete group", [](std::string& f) { SetIndex(f, 5, "104", "105", ""); }, 5, "ist 0"},
        {"overlapping groups", [](std::string& f) { SetIndex(f, 5, "103", "105", "3"); }, 5, "überlappt"},
        {"term of another group",
         [](std::string& f) { SetRecord(f, 102, RecordBytes("Hund")); }, 102, "Gruppe HA"},
        {"term of another letter",
         [](std::string& f) { SetRecord(f, 104, RecordBytes("Beet")); }, 104, "Gruppe HE"},
        {"entry outside every group", [](std::string& f) { SetIndex(f, 15, "", "", ""); }, 106, "keiner"},
        {"control byte in an explanation",
         [](std::string& f) { f[101 * 100 - 100 + 19 + 3] = '\x07'; }, 101, "Code 7"},
        {"zero byte in a private entry", [](std::string& f) { f[106 * 100 + 5] = '\0'; }, 107, "Code 0"},
        {"zero bytes in the index", [](std::string& f) { f[2 * 100 - 1] = '\0'; }, 2, "Code 0"},
    };
    for (const auto& c : cases) {
        std::string file = CleanDatabase();
        c.apply(file);
        const auto problems = Check(file);
        ASSERT_FALSE(problems.empty()) << c.damage;
        EXPECT_EQ(problems[0].record, c.record) << c.damage << ": " << FormatProblem(problems[0]);
        EXPECT_NE(problems[0].message.find(c.part_of_message), std::string::npos)
            << c.damage << ": " << FormatProblem(problems[0]);
        EXPECT_EQ(problems[0].file, "WORTFIXH.DBS");
    }
}

TEST(DatabaseCheck, ReservedRecordsAreTheDatasBusiness)
{
    std::string file = CleanDatabase();
    SetRecord(file, 50, std::string(100, '\0'));
    EXPECT_EQ(Check(file), std::vector<CheckProblem>{});
}

// A problem line quotes the damaged term as dump shows it: the control bytes
// of the file as their glyphs, never as bytes that would drive the terminal.
TEST(DatabaseCheck, AProblemQuotingADamagedTermShowsItsControlBytes)
{
    std::string file = CleanDatabase();
    SetRecord(file, 102, RecordBytes("X\x1b[2J\a"));
    const auto problems = Check(file);
    ASSERT_FALSE(problems.empty());
    bool quoted = false;
    for (const auto& problem : problems) {
        const std::string line = FormatProblem(problem);
        EXPECT_EQ(line.find_first_of("\x1b\a"), std::string::npos) << line;
        if (line.find("Begriff »X←[2J•") != std::string::npos) quoted = true;
    }
    EXPECT_TRUE(quoted);
}

TEST(DatabaseCheck, AMissingFileIsAProblemOfTheDirectory)
{
    TemporaryDirectory directory;
    BuildDatabases("Haus\nZebra\n", directory.path());
    EXPECT_EQ(CheckDatabases(directory.path()), std::vector<CheckProblem>{});
    std::filesystem::remove(directory / "WORTFIXK.DBS");
    const auto problems = CheckDatabases(directory.path());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(FormatProblem(problems[0]), "WORTFIXK.DBS: Datei fehlt");

    // Something else where a journal goes blocks the rewrites of its database.
    std::filesystem::create_directory(directory / ".WORTFIXH.DBS.journal");
    std::filesystem::create_symlink("anywhere", directory / ".WORTFIXZ.DBS.journal");
    const auto journals = CheckDatabases(directory.path());
    ASSERT_EQ(journals.size(), 3u);
    EXPECT_EQ(FormatProblem(journals[0]),
              "WORTFIXH.DBS: .WORTFIXH.DBS.journal ist ein Verzeichnis, keine gewöhnliche Datei: Änderungen an "
              "WORTFIXH.DBS scheitern daran; bitte .WORTFIXH.DBS.journal entfernen");
    EXPECT_NE(FormatProblem(journals[2]).find("WORTFIXZ.DBS: .WORTFIXZ.DBS.journal ist eine symbolische Verknüpfung"),
              std::string::npos);
}

}  // namespace
}  // namespace wortfix
