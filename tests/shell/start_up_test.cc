/*
 * Runs StartUp and Restart in a scratch working directory and checks the wait box, the notice, the
 * chosen mode and the loaded information lines. The wait box does not wait for a key, so it is
 * found in terminal.history, which is recorded only once keep_history is set. The notice does wait
 * and so appears in Screens(). Arguments and WORTFIX0.DBS must be in place before StartUp is
 * called, and each notice needs a key in the script to end it.
 */
#include "shell/start_up.hh"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

// Runs in a fresh working directory, as the program runs in its data directory.
struct StartUpTest : ShellFixture {
    // Read when the fixture is constructed, before SetUp changes the working directory, so
    // TearDown has somewhere to return to.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path directory;

    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // directory.
        directory = std::filesystem::temp_directory_path() /
                    ("wortfix-start-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left a directory of the same name, and an old WORTFIX0.DBS in it
        // would spoil the test for a missing file.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        // Leave the directory first; otherwise the process would be removing its own working
        // directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
};

// The wait box on the cleared screen and the notice on the desktop with its
// shadow, as the user sees them; the modes differ only in their colours.
constexpr ScreenRect WaitBoxArea{.top = 11, .left = 23, .rows = 5, .columns = 34};
const std::string WaitBoxPicture = TextBlock(R"(
                                  
  ╔═══════════════════════════╗   
  ║    *** Bitte warten ***   ║   
  ╚═══════════════════════════╝   
                                  
)");
// One attribute for the whole area, and the test expects it under "F" as well as "M", so the wait
// box does not follow the mode.
const std::string WaitBoxColours = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
a=70
)");

constexpr ScreenRect NoticeArea{.top = 5, .left = 23, .rows = 13, .columns = 35};
// The window takes columns 25 to 54 and rows 6 to 16, with a single-line box of 22 text cells
// inside. Its shadow, in columns 55 and 56 and in row 17, shows only in the colour maps.
const std::string NoticePicture = TextBlock(R"(
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
▓▓                              ▓▓▓
▓▓   ┌──────────────────────┐   ▓▓▓
▓▓   │     WORTFIX 3.1      │   ▓▓▓
▓▓   │  Deutsches Lexikon   │   ▓▓▓
▓▓   │  mit Erläuterungen   │   ▓▓▓
▓▓   │                      │   ▓▓▓
▓▓   │  Wortdaten aus dem   │   ▓▓▓
▓▓   │OpenThesaurus-Projekt │   ▓▓▓
▓▓   │(LGPL-2.1 oder neuer) │   ▓▓▓
▓▓   └──────────────────────┘   ▓▓▓
▓▓                              ▓▓▓
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
)");
// Colour: a magenta window, the box yellow on magenta, the shadow dark grey
// on black over the blue desktop.
const std::string NoticeColoursInColour = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaa
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbccccccccccccccccccccccccbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aaaadddddddddddddddddddddddddddddda
a=17 b=5F c=5E d=08
)");
// Monochrome: window and box black on light grey over the grey desktop.
const std::string NoticeColoursInMonochrome = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaa
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbcca
aaaacccccccccccccccccccccccccccccca
a=07 b=70 c=08
)");

TEST_F(StartUpTest, WaitBoxAndNoticeLookAsPicturedInBothModes)
{
    const struct {
        const char* arguments;
        const std::string& notice_colours;
    } modes[] = {{"F", NoticeColoursInColour}, {"M", NoticeColoursInMonochrome}};
    terminal.keep_history = true;
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.arguments);
        shell.arguments = mode.arguments;
        // Without this the second pass would find the first pass's wait box at the front and prove
        // nothing about its own.
        terminal.history.clear();
        Script({Key(OrdinaryKey(' '))});
        ASSERT_EQ(StartUp(program), Feature::MainMenu);

        ASSERT_FALSE(terminal.history.empty());
        const ScreenDumpText wait_box = ScreenDump(terminal.history.front(), WaitBoxArea);
        EXPECT_EQ(wait_box.text, WaitBoxPicture);
        EXPECT_EQ(wait_box.colours, WaitBoxColours);

        ASSERT_EQ(Screens().size(), 1u);
        const ScreenDumpText notice = ScreenDump(Screens()[0], NoticeArea);
        EXPECT_EQ(notice.text, NoticePicture);
        EXPECT_EQ(notice.colours, mode.notice_colours);
    }
}

TEST_F(StartUpTest, ShowsWaitBoxThenDesktopAndNoticeThenLoadsTheInformationLines)
{
    {
        // The inner block closes the stream, so the data is in the file before StartUp reads it.
        std::ofstream info("WORTFIX0.DBS", std::ios::binary);
        for (int line = 1; line <= 10; ++line) info << std::string(57, static_cast<char>('a' + line)) << '|';
    }
    // Leading blanks and a small letter must still select mode "M".
    shell.arguments = "  m";
    terminal.keep_history = true;
    Script({[](HeadlessTerminal& t) {
        // The notice waits for a key; a mouse button does not close it.
        t.PushMouse(1, 10, 10);
        t.PushMouse(0, 10, 10);
    },
                 [](HeadlessTerminal& t) { t.PushKey(Keys::F(1)); }});
    EXPECT_EQ(StartUp(program), Feature::MainMenu);

    // The wait box was presented before the desktop covered it.
    ASSERT_FALSE(terminal.history.empty());
    const CellGrid& wait_box = terminal.history.front();
    EXPECT_EQ(ScreenText(wait_box, WaitBoxArea), WaitBoxPicture);
    EXPECT_EQ(CellOf(wait_box, 2, 1), (Cell{' ', 0x70}));
    ASSERT_EQ(Screens().size(), 2u);
    // Taken after the mouse click and before F1, so the notice in it has outlasted the click.
    const CellGrid& notice = Screens()[1];
    EXPECT_EQ(ScreenDump(notice, NoticeArea).colours, NoticeColoursInMonochrome);
    EXPECT_EQ(CellOf(notice, 2, 1), (Cell{0xB2, 0x07}));

    EXPECT_EQ(shell.display.ColourMode, "M");
    EXPECT_EQ(shell.display.AdapterName, "VGA ");
    EXPECT_EQ(console.screen().BorderColour(), 7);
    EXPECT_EQ(windows.OpenCount(), 0);
    EXPECT_EQ(windows.MaxWindows(), 20);
    // This cell lies inside the notice's window, so the desktop pattern here means the window was
    // removed.
    EXPECT_EQ(console.screen().At(10, 30), (Cell{0xB2, 0x07})) << "the notice is closed again";
    EXPECT_EQ(RowText(1, 21, 40), Cp437("Bitte betätigen Sie eine beliebige Taste"));

    ASSERT_EQ(shell.InfoLines.size(), 401u);
    EXPECT_EQ(shell.InfoLines[1], std::string(57, 'b') + '|');
    EXPECT_EQ(shell.InfoLines[10], std::string(57, 'k') + '|');
    EXPECT_EQ(shell.InfoLines[11], std::string(58, '\0'));
    EXPECT_EQ(shell.InfoLines[400], std::string(58, '\0'));
}

TEST_F(StartUpTest, RestartKeepsTheChosenModeAndShowsTheNoticeAgain)
{
    shell.arguments = "F";
    // One key for the notice of StartUp and one for that of Restart.
    Script({Key(OrdinaryKey(' ')), Key(OrdinaryKey(' '))});
    StartUp(program);
    EXPECT_EQ(console.screen().BorderColour(), 1);
    ASSERT_TRUE(std::filesystem::exists("WORTFIX0.DBS")) << "a missing information file is created";
    EXPECT_EQ(std::filesystem::file_size("WORTFIX0.DBS"), 0u) << "and nothing is written to it";

    // The arguments still say "F", so finding "M" after Restart shows that they were not applied
    // again. In the same way "EGA " would be overwritten if the adapter were probed.
    shell.display.ColourMode = "M";
    shell.display.RestartFlag = 1;
    shell.display.AdapterName = "EGA ";  // a restart does not probe the adapter again
    EXPECT_EQ(Restart(program), Feature::MainMenu);
    EXPECT_EQ(Screens().size(), 2u) << "the notice waited for a key again";
    EXPECT_EQ(shell.display.ColourMode, "M");
    EXPECT_EQ(shell.display.AdapterName, "EGA ");
    // Foreground 0 belongs to the monochrome title colours 70; the colour mode has 71, so this
    // tells whether Restart switched the palette.
    EXPECT_EQ(shell.Colours().titleFg, 0);
    EXPECT_EQ(console.screen().BorderColour(), 7);
    EXPECT_EQ(console.screen().At(2, 1), (Cell{0xB2, 0x07}));
}

}  // namespace
}  // namespace wortfix
