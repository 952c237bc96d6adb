#include "base/settings.hh"
#include "maintenance/demo_browser.hh"

#include <cctype>
#include <chrono>
#include <vector>

#include "tests/support/maintenance_fixture.hh"
#include "tests/support/screen_dump.hh"

namespace wortfix {
namespace {

struct DemoBrowserTest : MaintenanceFixture {
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        WriteBytes(Database('A'), DatabaseBytes({"Aal", "Abend", "Acker"}, {}));
        WriteBytes(Database('B'), std::string(50 * 100, ' '));  // 100 records or fewer: nothing to show
        WriteBytes(Database('Z'), DatabaseBytes({"Zahn"}, {"Zange"}));
    }

    // The four values as presented: bank, number, record, counter.
    static std::string Values(const CellGrid& grid)
    {
        std::string values;
        for (const auto& [row, column, width] : {std::tuple{10, 13, 10}, {14, 10, 4}, {14, 20, 6}, {18, 13, 9}}) {
            for (int i = 0; i < width; ++i) values += static_cast<char>(CellOf(grid, row, column + i).character);
            values += '|';
        }
        return values;
    }
    static bool EndBoxShown(const CellGrid& grid) { return CellOf(grid, 8, 30).character == '*'; }
    static bool StepShown(const CellGrid& grid) { return std::isdigit(CellOf(grid, 18, 20).character) != 0; }
};

TEST_F(DemoBrowserTest, ShowsTheFirstStepAndEndsWithF1AfterItsPause)
{
    terminal.on_present = [](HeadlessTerminal& t) {
        if (StepShown(t.presented)) t.PushKey(Keys::F(1));
    };
    EXPECT_EQ(RunDemo(program, std::chrono::milliseconds{0}), Feature::MainMenu);
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_EQ(windows.OpenCount(), 1) << "the window is left for the main menu";

    const CellGrid& screen = console.screen().Cells();
    EXPECT_EQ(Values(screen), " WORTFIXA |  1 |  101 |     101 |") << "the first step, not the second";
    EXPECT_EQ("\n" + ScreenText(screen, {7, 29, 14, 23}), R"(
╤═════════════════════╤
│ Aal                 │
│ Abend               │
│ Acker               │
│                     │
│                     │
│                     │
│                     │
│                     │
│                     │
│                     │
│                     │
│                     │
└─────────────────────┘
)");
    EXPECT_EQ("\n" + ScreenText(screen, {5, 7, 1, 67}) + ScreenText(screen, {9, 7, 11, 22}), R"(
╔═════════════════════════════════════════════════════════════════╗
     ╔═══BANK═══╗     
     ║ WORTFIXA ║     
     ╚══════════╝     
                      
  ╔═NR═╗    ╔═CODE═╗  
  ║  1 ║    ║  101 ║  
  ╚════╝    ╚══════╝  
                      
     ╔DATENSATZ╗      
     ║     101 ║      
     ╚═════════╝      
)");
    EXPECT_EQ(RowText(6, 8, 65), " Demonstration der gespeicherten Begriffe aus der Stammdatenbank ");
    EXPECT_EQ(RowText(10, 55, 14), " F1 = E N D E ");
    EXPECT_EQ(RowText(1, 21, 41), " Demoanzeige!    F1-Taste  = ENDE !!!    ");
    struct Colour {
        int row, column;
        std::uint8_t attribute;
    };
    for (const Colour& c : {Colour{4, 4, 0x17}, {5, 7, 0x17}, {6, 8, 0x2F}, {10, 55, 0x34}, {10, 13, 0x2F},
                            {14, 11, 0x2F}, {18, 20, 0x2F}, {8, 31, 0x3E}, {19, 50, 0x3E}, {12, 29, 0x17}})
        EXPECT_EQ(console.screen().At(c.row, c.column).attribute, c.attribute) << c.row << "/" << c.column;
}

TEST_F(DemoBrowserTest, EscEndsTheDemonstrationAsF1Does)
{
    terminal.on_present = [](HeadlessTerminal& t) {
        if (StepShown(t.presented)) t.PushKey(Keys::Esc);
    };
    EXPECT_EQ(RunDemo(program, std::chrono::milliseconds{0}), Feature::MainMenu);
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_EQ(Values(console.screen().Cells()), " WORTFIXA |  1 |  101 |     101 |") << "the first step, not the second";
    EXPECT_FALSE(EndBoxShown(console.screen().Cells()));
}

// The pause waits for keys: F1 or Esc pressed during a long pause ends the
// run at once, without the pause's end or a second step.
TEST_F(DemoBrowserTest, AnEndKeyDuringThePauseEndsTheRunAtOnce)
{
    constexpr std::chrono::seconds LongPause{20};
    for (const KeyCode& key : {Keys::F(1), Keys::Esc}) {
        SCOPED_TRACE(key == Keys::Esc ? "Esc" : "F1");
        std::vector<std::string> steps;  // each step once, however often it is presented
        terminal.on_present = [&](HeadlessTerminal& t) {
            if (!StepShown(t.presented) || (!steps.empty() && steps.back() == Values(t.presented))) return;
            steps.push_back(Values(t.presented));
            if (steps.size() == 1) t.PushKey(key);
        };
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunDemo(program, LongPause), Feature::MainMenu);
        EXPECT_LT(std::chrono::steady_clock::now() - start, LongPause / 2) << "the key waited for the pause's end";
        EXPECT_EQ(steps, std::vector<std::string>{" WORTFIXA |  1 |  101 |     101 |"});
        EXPECT_FALSE(files.database.IsOpen());
        windows.CloseWindow();
        console.screen().ClearScreen();
    }
}

// Other keys, and the mouse moving all the while, neither end the pause nor
// shorten it: the next step comes when the pause is over.
TEST_F(DemoBrowserTest, OtherKeysDuringThePauseKeepItsPace)
{
    constexpr std::chrono::milliseconds Pause{120};
    std::vector<std::chrono::steady_clock::time_point> shown;
    std::string last;
    terminal.on_present = [&](HeadlessTerminal& t) {
        if (!StepShown(t.presented) || Values(t.presented) == last) return;
        last = Values(t.presented);
        shown.push_back(std::chrono::steady_clock::now());
        t.PushKey(shown.size() < 3 ? OrdinaryKey('x') : Keys::F(1));
    };
    terminal.on_idle = [](HeadlessTerminal& t) { t.PushMouse(0, 12, 40); };
    EXPECT_EQ(RunDemo(program, Pause), Feature::MainMenu);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_GE(shown[1] - shown[0], Pause);
    EXPECT_GE(shown[2] - shown[1], Pause);
    EXPECT_EQ(Values(console.screen().Cells()), " WORTFIXA |  1 |  103 |     103 |");
}

TEST_F(DemoBrowserTest, F1PendingBeforeTheFirstStepEndsBeforeAnyValueIsShown)
{
    UseMode("M");
    terminal.PushKey(OrdinaryKey('x'));
    terminal.PushKey(Keys::F(1));
    EXPECT_EQ(RunDemo(program, std::chrono::milliseconds{0}), Feature::MainMenu);
    EXPECT_EQ(Values(console.screen().Cells()), "          | ## | #### | ####### |");
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_EQ(console.screen().At(10, 55).attribute, 0x7F);
    EXPECT_EQ(console.screen().At(6, 8).attribute, 0x70);
}

// Keys other than F1 change nothing: every step is presented exactly once,
// the counter grows by one per record and by 100 per database, short and
// missing ones included.
TEST_F(DemoBrowserTest, RunsThroughEveryDatabaseWithOnePresentationPerStep)
{
    std::vector<std::string> presented;
    terminal.on_present = [&](HeadlessTerminal& t) {
        if (EndBoxShown(t.presented)) presented.push_back("end");
        else if (StepShown(t.presented)) presented.push_back(Values(t.presented));
        t.PushKey(OrdinaryKey('x'));  // also answers the closing box
    };
    EXPECT_EQ(RunDemo(program, std::chrono::milliseconds{0}), Feature::MainMenu);
    const std::vector<std::string> expected = {
        " WORTFIXA |  1 |  101 |     101 |", " WORTFIXA |  1 |  102 |     102 |", " WORTFIXA |  1 |  103 |     103 |",
        " WORTFIXZ | 26 |  101 |    2604 |", " WORTFIXZ | 26 |  102 |    2605 |", "end",
    };
    EXPECT_EQ(presented, expected);

    EXPECT_EQ("\n" + ScreenText(console.screen().Cells(), {7, 24, 8, 31}), R"(
 ╔═══════════════════════════╗ 
 ║  *** ENDE DATENBANK ***   ║ 
 ╠═══════════════════════════╣ 
 ║Mit beliebiger Taste wieder║ 
 ║   zurück zum Hauptmenü    ║ 
 ╠═══════════════════════════╣ 
 ║   Bitte Taste drücken!    ║ 
 ╚═══════════════════════════╝ 
)");
    EXPECT_EQ(console.screen().At(8, 30).attribute, 0x4F);
    EXPECT_EQ(RowText(1, 21, 34), Cp437(" Bitte beliebige Taste drücken !!!"));
    EXPECT_EQ(speaker.tones, (std::vector<RecordedTone>{{800, 2}, {1000, 2}}));
    EXPECT_FALSE(files.database.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(Database('M'))) << "a missing database is created empty";
    EXPECT_EQ(std::filesystem::file_size(Database('M')), 0u);
}

TEST(DemoPause, ComesFromTheSettingWithinItsBounds)
{
    using std::chrono::milliseconds;
    const struct {
        const char* text;
        milliseconds pause;
    } cases[] = {{nullptr, DefaultDemoPause}, {"", DefaultDemoPause},  {"0", milliseconds{0}},
                 {"40", milliseconds{40}},    {"10000", milliseconds{10000}}, {"10001", DefaultDemoPause},
                 {"-1", DefaultDemoPause},    {"schnell", DefaultDemoPause},  {"40ms", DefaultDemoPause}};
    for (const auto& c : cases) {
        SettingsReader settings([&c](const char*) { return c.text; });
        EXPECT_EQ(DemoPauseSetting(settings), c.pause) << (c.text ? c.text : "unset");
        const bool invalid = c.text != nullptr && *c.text != '\0' && c.pause == DefaultDemoPause;
        EXPECT_EQ(settings.Warnings().size(), invalid ? 1u : 0u) << (c.text ? c.text : "unset");
    }
}

}  // namespace
}  // namespace wortfix
