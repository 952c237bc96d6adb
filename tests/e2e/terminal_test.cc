// The program in its terminal: signals, sizes other than 80x25, and the
// command-line options that print and leave the terminal alone.
#include <signal.h>

#include <chrono>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/picture_view.hh"
#include "tests/e2e/wortfix_session.hh"

namespace wortfix::e2e {
namespace {

class EndsOnSignal : public testing::TestWithParam<int> {};

TEST_P(EndsOnSignal, RestoresTheTerminal)
{
    const int signal_number = GetParam();
    WortfixSession session({{}, 25, 80, false, std::nullopt});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return MainMenuShown(s, ColourLook); }, "the main menu"));
    const TerminalModes& modes = session.Modes();
    ASSERT_TRUE(modes.alternate_screen && modes.mouse_motion && !modes.cursor_visible) << session.Describe();

    session.Signal(signal_number);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << "the program went on after " << strsignal(signal_number) << "\n" << session.Describe();
    EXPECT_TRUE((status->signalled && status->signal == signal_number) ||
                (status->exited && status->code == 128 + signal_number))
        << status->Describe();
    EXPECT_FALSE(modes.mouse_click || modes.mouse_drag || modes.mouse_motion || modes.mouse_sgr);
    EXPECT_TRUE(modes.cursor_visible);
    EXPECT_FALSE(modes.alternate_screen);
    EXPECT_TRUE(session.PenIsDefault());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndsOnSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& test) { return std::string(sigabbrev_np(test.param)); });

struct BorderCase {
    const char* name;
    std::vector<std::string> arguments;
    int border;
};

void PrintTo(const BorderCase& border_case, std::ostream* out) { *out << border_case.name; }

class LargerTerminal : public testing::TestWithParam<BorderCase> {};

// The picture in the middle, every cell around it in the border colour.
std::string BorderMismatches(const PtySession& session, int border)
{
    const PictureView picture(session);
    return Mismatches(session, 1, 1, session.Rows(), session.Columns(),
                      [&picture, border](int row, int column) -> std::optional<ExpectedCell> {
                          if (row >= picture.Top() && row < picture.Top() + 25 && column >= picture.Left() &&
                              column < picture.Left() + 80)
                              return std::nullopt;
                          return ExpectedCell{" ", AnyColour, border};
                      });
}

TEST_P(LargerTerminal, CentresThePictureInTheBorderColour)
{
    WortfixSession session({GetParam().arguments, 40, 120, false, std::nullopt});
    const int border = GetParam().border;
    ASSERT_TRUE(session.WaitFor(
        [border](const PtySession& s) { return NoticeShown(PictureView(s)) && s.CellAt(40, 120).bg == border; },
        "the start-up notice in the middle and the border"));
    EXPECT_EQ(session.TextAt(8, 21, 11), "WORTFIX 3.1") << "the title line at row 8, column 21";
    EXPECT_EQ(BorderMismatches(session, border), "") << session.Describe();
}

INSTANTIATE_TEST_SUITE_P(Modes, LargerTerminal,
                         testing::Values(BorderCase{"ColourBlue", {}, 1}, BorderCase{"MonochromeLightGrey", {"m"}, 7}),
                         [](const testing::TestParamInfo<BorderCase>& test) { return test.param.name; });

TEST(LargerTerminal, CentresAgainAfterAResizeAndTheMouseStillChooses)
{
    WortfixSession session({{}, 30, 100, false, std::nullopt});
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return NoticeShown(PictureView(s)); }, "the notice"));
    session.Resize(40, 120);
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) { return NoticeShown(PictureView(s)) && s.TextAt(8, 21, 11) == "WORTFIX 3.1"; },
        "the notice centred in 120x40"));
    EXPECT_EQ(BorderMismatches(session, 1), "") << session.Describe();
    // The mouse in the picture's row 10 first, then one row down: the bar follows.
    const PictureView picture(session);
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, picture.Top() + 9, picture.Left() + 39,
                                     PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.SendKeys(" "));
    const auto menu = [](const PtySession& s) { return MainMenuShown(PictureView(s), ColourLook); };
    ASSERT_TRUE(session.WaitFor(menu, "the main menu"));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, picture.Top() + 10, picture.Left() + 39,
                                     PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return HighlightedEntry(PictureView(s), ColourLook) == 2; },
                                "the bar on entry 2 after the mouse went one row down"));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return HighlightedEntry(PictureView(s), ColourLook) == 6; },
                                "the bar on E N D E"));
    session.SendMouseSgr(PtySession::MouseButton::Left, picture.Top() + 10, picture.Left() + 39,
                         PtySession::MouseAction::Press);
    session.SendMouseSgr(PtySession::MouseButton::Left, picture.Top() + 10, picture.Left() + 39,
                         PtySession::MouseAction::Release);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

struct ColourCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool direct;
};

void PrintTo(const ColourCase& colour_case, std::ostream* out) { *out << colour_case.name; }

class TrueColours : public testing::TestWithParam<ColourCase> {};

// The message line, bright yellow on light grey, in the exact VGA values
// where the terminal takes RGB colours; the palette's own colours elsewhere.
TEST_P(TrueColours, ShowTheVgaValuesWhereTheTerminalTakesThem)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, GetParam().environment});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    const std::string& output = session.RawOutput();
    const bool vga_message = output.find("38;2;255;255;85") != std::string::npos &&
                             output.find("48;2;170;170;170") != std::string::npos;
    const bool any_rgb = output.find(";2;") != std::string::npos;
    EXPECT_EQ(vga_message, GetParam().direct);
    EXPECT_EQ(any_rgb, GetParam().direct);
    const ScreenCell message = session.CellAt(1, 21);
    EXPECT_TRUE(message.fg == 14 && message.bg == 7) << message.fg << "/" << message.bg;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TrueColours,
    testing::Values(ColourCase{"PaletteByDefault", {}, false},
                    ColourCase{"ColortermTruecolor", {{"COLORTERM", "truecolor"}}, true},
                    ColourCase{"Colorterm24bit", {{"COLORTERM", "24bit"}}, true},
                    ColourCase{"SettingTerminalKeepsThePalette",
                               {{"COLORTERM", "truecolor"}, {"WORTFIX_COLOURS", "terminal"}}, false},
                    ColourCase{"SettingVgaWithoutColorterm", {{"WORTFIX_COLOURS", "VGA"}}, true}),
    [](const testing::TestParamInfo<ColourCase>& test) { return test.param.name; });

// The warning stands on the terminal until Enter, so that the screen does
// not hide it before it is read; then the program starts as usual.
TEST(Settings, AnInvalidValueIsNamedAndReadBeforeTheScreenStartsAndTheDefaultHolds)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, {{"WORTFIX_ESCDELAY", "abc"}, {"WORTFIX_SOUND", "maybe"}}});
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Weiter mit der Eingabetaste"); },
                                "the request for Enter"));
    EXPECT_TRUE(session.Contains("WORTFIX: Warnung: WORTFIX_ESCDELAY=abc ist ungültig")) << session.Describe();
    EXPECT_TRUE(session.Contains("WORTFIX: Warnung: WORTFIX_SOUND=maybe ist ungültig")) << session.Describe();
    EXPECT_TRUE(session.WaitForSilence(std::chrono::milliseconds(200))) << "the program goes on writing";
    EXPECT_FALSE(session.Modes().alternate_screen) << "the screen started without Enter";
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    const std::string& output = session.RawOutput();
    EXPECT_LT(output.find("WORTFIX_ESCDELAY=abc"), output.find("\x1b[?1049h")) << "the warning comes before the screen";
}

TEST(SmallTerminal, AsksForALargerOneAndCarriesOnAfterTheResize)
{
    WortfixSession session({{}, 20, 70, false, std::nullopt});
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("zu klein"); }, "the \"zu klein\" message"));
    EXPECT_FALSE(session.Contains("WORTFIX 3.1")) << session.Describe();

    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice after the resize"));
    EXPECT_EQ(session.TextAt(1, 1, 11), "WORTFIX 3.1");
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return MainMenuShown(s, ColourLook); }, "the main menu"));
}

// A terminal that shrinks under a screen in use: the notice stands, what is
// typed under it is ignored, and at 80x24 the screen comes back as it was,
// the typed field included; Ctrl+C under the notice still ends the program
// with the terminal given back.
TEST(SmallTerminal, ShrinkingLaterKeepsTheTypedFieldAndCtrlCStillEnds)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(session.SendKeys("\r"));
    const auto search_screen = [](const PtySession& s) {
        return s.TextAt(1, 21, 41) == "Suchtext eingeben! <┘=START,  ESC=ABBRUCH" && s.TextAt(23, 75, 1) == "▓";
    };
    ASSERT_TRUE(session.WaitFor(search_screen, "the search screen"));
    ASSERT_TRUE(session.SendKeys("Hau"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Hau"); }, "the typed text"));
    int field_row = 0;
    for (int row = 1; row <= 25 && field_row == 0; ++row)
        if (session.RowText(row).find("Hau") != std::string::npos) field_row = row;
    const std::string field = session.RowText(field_row);

    session.Resize(20, 70);
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("zu klein") && s.Contains("80×24"); },
                                "the notice"));
    ASSERT_TRUE(session.SendKeys("x\x1b"));  // ignored while the notice stands
    ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds(200)));
    session.Resize(24, 80);
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return search_screen(s) && s.RowText(field_row) == field; },
                                "the search screen with the typed text"));
    EXPECT_FALSE(session.Contains("Haux")) << session.Describe();

    session.Resize(23, 80);
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("zu klein"); }, "the notice again"));
    ASSERT_TRUE(session.SendKeys("\x03"));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << "Ctrl+C under the notice did not end the program\n" << session.Describe();
    EXPECT_FALSE(session.Modes().alternate_screen);
    EXPECT_TRUE(session.Modes().cursor_visible);
}

// Bright foregrounds as bold with only eight colours; the rest keeps its colours.
TEST(EightColourTerminal, ShowsBrightForegroundsAsBold)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, {{"TERM", "xterm"}}});
    // The notice as NoticeShown sees it, but with the shadow in black.
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) {
            const ScreenCell shadow = s.CellAt(17, 56);
            return s.TextAt(1, 21, 41) == NoticeMessage + " " && s.TextAt(15, 51, 1) == "┘" && shadow.fg == 0 &&
                   shadow.bg == 0 && s.TextAt(24, 80, 1) == "▓";
        },
        "the start-up notice"));
    const struct {
        int row, column;
        int fg, bg;
        bool bold;
    } cases[] = {
        {1, 1, 1, 7, false},   // title: blue on light grey
        {1, 21, 6, 7, true},   // message: yellow is bold brown
        {2, 1, 7, 1, false},   // desktop: light grey on blue
        {6, 25, 7, 5, true},   // notice: bright white is bold light grey
        {7, 28, 6, 5, true},   // notice box: yellow on magenta
        {7, 55, 0, 0, true},   // shadow: dark grey is bold black
    };
    for (const auto& c : cases) {
        const ScreenCell cell = session.CellAt(c.row, c.column);
        EXPECT_TRUE(cell.fg == c.fg && cell.bg == c.bg && cell.bold == c.bold)
            << "(" << c.row << ", " << c.column << "): " << cell.fg << "/" << cell.bg << (cell.bold ? " bold" : "")
            << "\n" << session.Describe();
    }
}

// Containers often run without a locale, or with one the system lacks: the
// picture still comes in UTF-8.
class WithoutUtf8Locale : public testing::TestWithParam<const char*> {};

TEST_P(WithoutUtf8Locale, DrawsInUtf8)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, {{"LANG", GetParam()}}});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
}

INSTANTIATE_TEST_SUITE_P(Locales, WithoutUtf8Locale, testing::Values("C", "POSIX", "xx_XX.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return test.index == 0 ? "C" : test.index == 1 ? "Posix" : "Missing";
                         });

TEST(MissingLocale, OfAnotherCategoryDoesNotStopTheProgram)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, {{"LANG", "C.UTF-8"}, {"LC_TIME", "xx_XX.UTF-8"}}});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
}

TEST(TerminalType, WithoutCursorAddressingIsRefusedWithAReport)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, {{"TERM", "dumb"}}});
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    EXPECT_TRUE(session.Contains("Das Terminal \"dumb\" kann den Cursor nicht setzen (Fehler 95)"))
        << session.Describe();
    EXPECT_TRUE(session.Contains("TERM=xterm-256color")) << session.Describe();
}

class InformationOption : public testing::TestWithParam<const char*> {};

TEST_P(InformationOption, PrintsAndExitsWithoutTakingTheScreen)
{
    WortfixSession session({{GetParam()}, 25, 80, false, std::nullopt});
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
    const std::string& output = session.RawOutput();
    EXPECT_FALSE(output.empty());
    for (const char* mode : {"\x1b[?1049h", "\x1b[?1047h", "\x1b[?47h", "\x1b[?1000h", "\x1b[?1003h"}) {
        EXPECT_EQ(output.find(mode), std::string::npos) << "the output switched a mode on:\n" << output;
    }
    if (std::string(GetParam()) == "--version") {
        EXPECT_NE(output.find("3.1"), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, InformationOption, testing::Values("--help", "-h", "--version", "-V"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             const std::string option = test.param;
                             return option.starts_with("--") ? option.substr(2) : "short_" + option.substr(1);
                         });

// A mistyped option ends the program before it takes the screen, as command-
// line tools do: one line naming it and the help, status 2.
TEST(UnknownOption, IsNamedWithTheWayToTheHelpAndExitsWithTwo)
{
    const std::vector<std::vector<std::string>> calls = {{"--versoin"}, {"-x"}, {"--xyz"}, {"m", "-q"}};
    for (const auto& arguments : calls) {
        const std::string& wrong = arguments.back();
        WortfixSession session({arguments, 25, 80, false, std::nullopt});
        const auto status = session.WaitExit();
        ASSERT_TRUE(status) << wrong << "\n" << session.Describe();
        EXPECT_TRUE(status->exited && status->code == 2) << wrong << ": " << status->Describe();
        EXPECT_EQ(session.RowText(1).substr(0, session.RowText(1).find_last_not_of(' ') + 1),
                  "wortfix: unbekannte Option " + wrong + " (Hilfe: wortfix --help)")
            << session.Describe();
        EXPECT_EQ(session.RawOutput().find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    }
}

// --suche without a word, or with one no term can hold, is a wrong call:
// one line saying what is wrong, status 2, the screen never taken.
TEST(SearchOption, WithoutAUsableWordIsAWrongCall)
{
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--suche"}, "wortfix: --suche braucht ein Wort, etwa: wortfix --suche Haus"},
        {{"m", "-s", ""}, "wortfix: -s braucht ein Wort, etwa: wortfix -s Haus"},
        {{"-s", "Haus\x1b[2J"}, "wortfix: \"Haus←[2J\" kann kein Begriff sein; bitte ein Wort aus Zeichen der "
                                "Codepage 437 ohne Steuerzeichen angeben."},
        {{"--suche", "€uro"}, "wortfix: \"€uro\" kann kein Begriff sein; bitte ein Wort aus Zeichen der Codepage "
                              "437 ohne Steuerzeichen angeben."},
    };
    for (const auto& c : cases) {
        WortfixSession session({c.arguments, 25, 80, false, std::nullopt});
        const auto status = session.WaitExit();
        ASSERT_TRUE(status) << c.line << "\n" << session.Describe();
        EXPECT_TRUE(status->exited && status->code == 2) << c.line << ": " << status->Describe();
        const std::string shown = session.RowText(1) + session.RowText(2);  // a long line wraps
        EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), c.line) << session.Describe();
        EXPECT_EQ(session.RawOutput().find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    }
}

}  // namespace
}  // namespace wortfix::e2e
