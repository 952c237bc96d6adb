// The tool's lookup and search show the hits the program shows, in the same
// order, on databases with groups, private libraries, umlauts, a blank header
// and an index reaching beyond its file.
#include "tests/support/cli_fixture.hh"

namespace wortfix {
namespace {

void WriteDictionary()
{
    WriteHouseDatabase();
    // A: umlauts as first letter, in the group of their second letter.
    FixtureDatabase()
        .Group(1, "101", "102", "2")
        .Group(18, "103", "104", "2")
        .Header("105")
        .Entries(101, {"Aal", "Aas"})
        .Entry(103, "Ärger", "Verdruss", "Unmut, Zorn", "")
        .Entry(104, "Arm", "Körperteil", "", "")
        .Entry(105, "ärgerlich", "verdrießlich, zum Haus", "", "")
        .Write('A');
    // O: a blank header; every record counts as private, the lookup has no
    // private phase.
    FixtureDatabase()
        .Group(12, "101", "102", "2")
        .Entry(101, "Öl", "Fett", "", "")
        .Entry(102, "Ölbaum", "Olivenbaum am Haus", "", "")
        .Write('O');
    // R: Rathaus in a line, not in the term.
    FixtureDatabase()
        .Group(1, "101", "101", "1")
        .Header("102")
        .Entry(101, "Rat", "Ratschlag", "Rathaus der Stadt", "")
        .Write('R');
    // S: group ST reaching far beyond the file, whose private library lies
    // inside the group's numbers.
    FixtureDatabase()
        .Group(20, "101", "5000", "3")
        .Header("104")
        .Entries(101, {"Stadt", "Stall", "Stau", "Stadthaus"})
        .Write('S');
}

struct ParityTest : CliFixture {
    void SetUp() override
    {
        CliFixture::SetUp();
        WriteDictionary();
    }
};

TEST_F(ParityTest, LookupShowsTheProgramsHitsInTheProgramsOrder)
{
    struct Case {
        const char* term;
        std::size_t hits;  // how many the program shows, so that a case cannot pass empty by mistake
    };
    const Case cases[] = {
        {"haus", 7},    {"HAUSTÜR", 1}, {"he", 5},    {"hau", 9},   {"hx", 0},    {"Ärger", 2},
        {"ärg", 2},     {"arm", 1},     {"öl", 2},    {"Sta", 5},   {"st", 5},    {"ra", 1},
        {"haus  x", 7}, {"Heu", 1},     {"Ha us", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const std::vector<SeenHit> program_hits = ProgramLookup(c.term);
        EXPECT_EQ(program_hits.size(), c.hits);
        // --program (and its older name --exact): the program's lookup,
        // without the forgiving steps.
        for (const std::string option : {"--program", "--exact"}) {
            const ToolResult tool = Tool("lookup " + option + " " + Quoted(c.term));
            EXPECT_EQ(ToolHits(tool.out), program_hits) << option;
            EXPECT_EQ(tool.status, program_hits.empty() ? 1 : 0) << option;
            EXPECT_EQ(tool.err, "") << option;
        }
    }
}

TEST_F(ParityTest, SearchShowsTheFullTextSearchsHitsInItsOrder)
{
    struct Case {
        const char* key;    // as the term entry hands it on, upper-cased
        const char* typed;  // as a user types it for the tool
        std::size_t hits;
    };
    const Case cases[] = {
        {"HAUS", "Haus", 11}, {"RATHAUS", "rathaus", 1}, {"ÖL", "öL", 2}, {"S 2", "s 2", 5},
        {"ÄRGER", "ärger", 2}, {"STAU", "STAU", 1},      {"QQ", "qq", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<SeenHit> program_hits = ProgramFullText(c.key);
        EXPECT_EQ(program_hits.size(), c.hits);
        const ToolResult tool = Tool(std::string("search ") + Quoted(c.typed));
        EXPECT_EQ(ToolHits(tool.out), program_hits);
        EXPECT_EQ(tool.status, program_hits.empty() ? 1 : 0);
        EXPECT_EQ(tool.err, "");
    }
}

}  // namespace
}  // namespace wortfix
