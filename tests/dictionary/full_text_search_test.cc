#include "dictionary/full_text_search.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "records/letter_rules.hh"
#include "tests/support/full_text_fixture.hh"
#include "tests/support/headless_program.hh"

namespace wortfix {
namespace {

struct FullTextSearchTest : FullTextFixture {
    // The code cell, 7 columns, as it stands on grid.
    static std::string Code(const CellGrid& grid) { return ScreenText(grid, {17, 63, 1, 7}); }
    static std::string Bank(const CellGrid& grid) { return ScreenText(grid, {17, 43, 1, 10}); }
    static std::string Action(const CellGrid& grid) { return ScreenText(grid, {17, 54, 1, 8}); }
    static std::string Message(const CellGrid& grid) { return ScreenText(grid, {1, 21, 1, 41}); }
    static bool HitShown(const CellGrid& grid)
    {
        return ScreenText(grid, {13, 26, 1, 27}) == "TASTE=Weitersuche, ESC=ENDE\n";
    }
};

const std::string RathausPicture = TextBlock(R"(
╔═══════════════════════════╗
║Gemeinde                   ║
║Sitz der Verwaltung        ║
║im Rathaus der Stadt       ║
║                           ║
║                           ║
║TASTE=Weitersuche, ESC=ENDE║
╚═══════════════════════════╝
)");

// The letters "haus" of "Rathaus" (columns 32 to 35) in the highlight colours.
const std::string RathausColourMap = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaa
abbbbbbbbbbbbbbbbbbbbbbbbbbba
abbbbbbbbbbbbbbbbbbbbbbbbbbba
abbbbbbccccbbbbbbbbbbbbbbbbba
abbbbbbbbbbbbbbbbbbbbbbbbbbba
aaaaaaaaaaaaaaaaaaaaaaaaaaaaa
addddddddddddddddddddddddddda
aaaaaaaaaaaaaaaaaaaaaaaaaaaaa
)");

TEST_F(FullTextSearchTest, RathausIsFoundByHausWithItsLettersHighlightedInBothModes)
{
    // Colour: the window 71, the entry yellow on light grey, the key light
    // green on light grey, the prompt black on light grey. Monochrome: the
    // entry black on light grey, the key bright white, the prompt light grey
    // on black.
    const struct {
        std::string mode;
        std::string legend;
    } cases[] = {{"F", "a=71 b=7E c=7A d=70\n"}, {"M", "a=70 b=70 c=7F d=07\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseMode(c.mode);
        Write('G', {"", {{101, {"Gemeinde", "Sitz der Verwaltung", "im Rathaus der Stadt", ""}}}});
        Script({Key(Keys::Enter), Key(Keys::Enter)});
        ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
        ASSERT_EQ(Screens().size(), 2u);
        const CellGrid& hit = Screens()[0];
        const ScreenDumpText dump = ScreenDump(hit, HitWindowArea);
        EXPECT_EQ(dump.text, RathausPicture);
        if (c.mode == "F") {
            EXPECT_EQ(dump.colours, RathausColourMap + c.legend);
        } else {
            // With b and d alike the letters of the map run together.
            EXPECT_EQ(ScreenColours(hit, {10, 32, 1, 4}), "aaaa\na=7F\n");
            EXPECT_EQ(ScreenColours(hit, {10, 26, 1, 6}), "aaaaaa\na=70\n");
            EXPECT_EQ(ScreenColours(hit, {13, 26, 1, 27}), std::string(27, 'a') + "\na=07\n");
        }
        EXPECT_EQ(Bank(hit), "Privatbank\n") << "a blank header makes every record private";
        EXPECT_EQ(Action(hit), "Gefunden\n");
        EXPECT_EQ(Code(hit), "GE/ 101\n");
        EXPECT_EQ(Message(hit), "Durchsuche alle 26 Datenbanken nach Text \n");
    }
}

TEST_F(FullTextSearchTest, AnEntryWithTheKeyInItsTermAndTwoLinesShowsThreeRuns)
{
    Write('H', {"", {{101, {"Hausrat", "Möbel im Haus und haus", "", "beim Hochhaus"}}}});
    Script({Key(Keys::Enter), Key(Keys::Enter)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    // Only the first occurrence in a field is highlighted.
    EXPECT_EQ(ScreenColours(Screens()[0], {8, 26, 4, 27}), TextBlock(R"(
aaaabbbbbbbbbbbbbbbbbbbbbbb
bbbbbbbbbaaaabbbbbbbbbbbbbb
bbbbbbbbbbbbbbbbbbbbbbbbbbb
bbbbbbbbbaaaabbbbbbbbbbbbbb
a=7A b=7E
)"));
}

TEST_F(FullTextSearchTest, AnyKeyRedrawsTheHitWithoutHighlightBeforeTheScanGoesOn)
{
    Write('H', {"", {{101, {"Hausrat", "", "", ""}}}});
    terminal.keep_history = true;
    Script({Key(OrdinaryKey('x')), Key(Keys::Enter)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    // The first picture after the key: the term (row 8, above the wait
    // window) in invFg/invBg, no highlight left.
    const auto hit = std::find_if(terminal.history.begin(), terminal.history.end(), HitShown);
    ASSERT_NE(hit, terminal.history.end());
    const auto after = std::find_if(hit, terminal.history.end(), [&](const CellGrid& grid) { return grid != *hit; });
    ASSERT_NE(after, terminal.history.end());
    EXPECT_EQ(ScreenText(*after, {8, 26, 1, 27}), "Hausrat                    \n");
    EXPECT_EQ(ScreenColours(*after, {8, 26, 1, 27}), std::string(27, 'a') + "\na=70\n");
}

TEST_F(FullTextSearchTest, HitsComeDatabaseByDatabaseInRecordOrderWithTheirBank)
{
    // H: master part 101-104, private library from 105. The lookup's hit
    // "Haus" (record 101) is found again in H's turn.
    Write('A', {"102", {{101, {"Altbau", "ein altes Haus", "", ""}}, {102, {"Amt", "", "", ""}}}});
    Write('H', {"105",
                {{101, {"Haus", "ein Gebäude", "", ""}},
                 {102, {"Hof", "", "", ""}},
                 {104, {"Hütte", "kleines Haus", "", ""}},
                 {105, {"Hausboot", "", "", ""}},
                 {106, {"Hund", "", "", ""}}}});
    Write('Z', {"101", {{101, {"Zelt", "", "", "Haus aus Stoff"}}}});
    Script({Key(Keys::Enter), Key(Keys::Enter), Key(Keys::Enter), Key(Keys::Enter), Key(Keys::Enter),
            Key(Keys::Enter)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    std::vector<std::string> hits;
    for (const CellGrid& grid : Screens())
        if (HitShown(grid)) hits.push_back(Code(grid) + Bank(grid));
    EXPECT_EQ(hits, (std::vector<std::string>{
                        "AL/ 101\nStammbank \n",
                        "HA/ 101\nStammbank \n",
                        "HÜ/ 104\nStammbank \n",
                        "HA/ 105\nPrivatbank\n",
                        "ZE/ 101\nPrivatbank\n",
                    }));
}

TEST_F(FullTextSearchTest, RecordsOneToAHundredAreNeverExamined)
{
    SmallDatabase database{"", {{101, {"Tisch", "", "", ""}}}};
    database.header = "Haus";  // record 27 holds the key
    Write('B', database);
    WriteBytes(directory / "WORTFIXC.DBS", std::string(100 * 100, ' ').replace(500, 4, "HAUS"));
    Script({Key(Keys::Enter)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 1u) << "only the closing notice waits";
}

TEST_F(FullTextSearchTest, EscAtAHitReturnsAtOnceAndSearchesNoFurtherDatabase)
{
    Write('C', {"", {{101, {"Chalet", "ein Haus in den Bergen", "", ""}}, {102, {"Clubhaus", "", "", ""}}}});
    Write('D', {"", {{101, {"Dachhaus", "", "", ""}}}});
    Script({Key(Keys::Esc)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 1u);
    EXPECT_EQ(Code(Screens()[0]), "CH/ 101\n");
    EXPECT_FALSE(Exists('E')) << "no database after C was opened";
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_EQ(windows.OpenCount(), 1);
    EXPECT_TRUE(SearchScreenOnTop(program));
}

TEST_F(FullTextSearchTest, EscWaitingWhileRecordsAreScannedReturnsAtOnce)
{
    Write('A', {"", {{101, {"Apfel", "", "", ""}}, {102, {"Haus", "", "", ""}}}});
    Write('B', {"", {{101, {"Bauhaus", "", "", ""}}}});
    terminal.PushKey(Keys::Esc);
    Script({});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    EXPECT_TRUE(Screens().empty()) << "no hit was shown, nothing was waited for";
    EXPECT_FALSE(Exists('C'));
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_EQ(windows.OpenCount(), 1);
    EXPECT_TRUE(SearchScreenOnTop(program));
}

TEST_F(FullTextSearchTest, AnotherKeyWaitingWhileScanningIsDropped)
{
    Write('A', {"", {{150, {"Haus", "", "", ""}}}});
    terminal.PushKey(OrdinaryKey('x'));
    Script({Key(Keys::Esc)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 1u);
    EXPECT_TRUE(HitShown(Screens()[0])) << "the hit still waits for its own key";
}

const std::string ClosingPicture = TextBlock(R"(
╔═══════════════════════════╗
║          Das Ende         ║
║     aller  Datenbanken    ║
║        ist erreicht       ║
║             ***           ║
║                           ║
║    Bitte Taste drücken    ║
╚═══════════════════════════╝
)");

TEST_F(FullTextSearchTest, AfterZTheChimeAndTheClosingNoticeThenAnyKeyToTheMainMenu)
{
    Write('Z', {"", {{101, {"Zuhause", "", "", ""}}}});
    Script({Key(Keys::Enter), Key(OrdinaryKey('q'))});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 2u);
    const CellGrid& closing = Screens()[1];
    EXPECT_EQ(ScreenText(closing, HitWindowArea), ClosingPicture);
    EXPECT_EQ(ScreenColours(closing, {8, 26, 6, 27}),
              TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaa
bbbbbbbbbbbbbbbbbbbbbbbbbbb
aaaaaaaaaaaaaaaaaaaaaaaaaaa
a=74 b=71
)"));
    EXPECT_EQ(Message(closing), " Bitte beliebige Taste drücken           \n");
    const std::vector<RecordedTone> chime = {{400, 1}, {600, 1}, {800, 1}, {1000, 1}};
    ASSERT_GE(speaker.tones.size(), chime.size());
    EXPECT_EQ(std::vector<RecordedTone>(speaker.tones.end() - 4, speaker.tones.end()), chime);
    for (const char letter : DatabaseLetters) EXPECT_TRUE(Exists(letter)) << "a missing database is created empty";
    EXPECT_EQ(windows.OpenCount(), 1);
    EXPECT_TRUE(SearchScreenOnTop(program));
}

TEST_F(FullTextSearchTest, TheStatusCellsCountThroughTheRecordsInTheFullTextColours)
{
    for (const std::string mode : {"F", "M"}) {
        SCOPED_TRACE(mode);
        UseMode(mode);
        Write('K', {"103", {{101, {"Kahn", "", "", ""}}, {102, {"kiel", "", "", ""}}, {103, {"Korb", "", "", ""}}}});
        Script({Key(Keys::Enter)});
        ASSERT_EQ(RunFullText("XYZ"), Feature::MainMenu);
        // The last record examined: K's private record 103 (L to Z are empty).
        const CellGrid& closing = Screens()[0];
        EXPECT_EQ(ScreenText(closing, StatusArea), "Privatbank│ Suchen │KO/ 103\n");
        EXPECT_EQ(ScreenColours(closing, StatusArea),
                  mode == "F" ? "aaaaaaaaaabaaaaaaaabaaaaaaa\na=1A b=17\n" : "aaaaaaaaaaaaaaaaaaaaaaaaaaa\na=70\n");
    }
}

TEST_F(FullTextSearchTest, ARecordNumberOfFiveDigitsTakesTheColumnOfTheSlashAndStaysInTheCell)
{
    std::string bytes(100 * 100, ' ');
    for (RecordNumber n = 101; n <= 10001; ++n) bytes += RecordBytes(n == 9999 ? "Haus" : "Tisch");
    WriteBytes(directory / "WORTFIXT.DBS", bytes);
    Script({Key(Keys::Enter), Key(Keys::Enter)});
    ASSERT_EQ(RunFullText("HAUS"), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 2u);
    EXPECT_EQ(ScreenText(Screens()[0], {17, 63, 1, 7}), "TA/9999\n");
    EXPECT_EQ(ScreenText(Screens()[1], {17, 63, 1, 7}), "TI10001\n");
    EXPECT_EQ(ScreenText(Screens()[1], {16, 70, 3, 1}), ScreenText(Screens()[0], {16, 70, 3, 1})) << "the frame";
}

// Presented at the program's own pace, the code cell counts through the
// records while the scan runs: every presentation shows a record reached so
// far, the numbers rise, and the last record stands there at the end.
TEST(FullTextSearchPace, TheCodeCellCountsVisiblyThroughTheRecordsWhileTheScanRuns)
{
    TemporaryDirectory directory;
    constexpr RecordNumber Last = 100000;
    std::string bytes(100 * 100, ' ');
    bytes.reserve(static_cast<std::size_t>(Last) * 100);
    for (RecordNumber n = 101; n <= Last; ++n) bytes += RecordBytes(n % 2 == 0 ? "Tisch" : "Stuhl");
    WriteBytes(directory.path() / "WORTFIXT.DBS", bytes);

    HeadlessProgram headless(ConsoleSettings{false, std::chrono::milliseconds{0}, std::chrono::milliseconds{0}},
                             directory.path());
    headless.UseMode("F");
    headless.search.state.SearchKey = "QXJZW";
    headless.search.state.KeyLength = 5;
    OpenSearchScreen(headless.program);
    std::vector<std::string> codes;
    headless.terminal.on_present = [&](HeadlessTerminal& terminal) {
        const std::string code = ScreenText(terminal.presented, {17, 63, 1, 7});
        if (code.starts_with("T")) codes.push_back(code);
    };
    headless.terminal.on_idle = [](HeadlessTerminal& terminal) { terminal.PushKey(Keys::Enter); };
    ASSERT_EQ(FullTextSearch(headless.program), Feature::MainMenu);

    ASSERT_FALSE(codes.empty());
    std::vector<long> numbers;
    for (const std::string& code : codes) {
        // The number is the digits at the right of the cell.
        const std::string cell = code.substr(0, 7);
        const std::size_t digits = cell.find_last_not_of("0123456789") + 1;
        ASSERT_LT(digits, cell.size()) << code;
        numbers.push_back(std::stol(cell.substr(digits)));
    }
    EXPECT_EQ(codes.front(), "TT/ 101\n") << "the first record at once";
    EXPECT_EQ(codes.back(), "T100000\n") << "the last record at the end";
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    const auto between = std::count_if(numbers.begin(), numbers.end(), [](long n) { return n > 101 && n < Last; });
    EXPECT_GT(between, 0) << "no record number shown while the scan ran";
    for (const long n : numbers) EXPECT_TRUE(n >= 101 && n <= Last) << n;
}

}  // namespace
}  // namespace wortfix
