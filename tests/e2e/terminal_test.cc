// The program in its terminal: signals, sizes other than 80x25, and the
// command-line options that print and leave the terminal alone.
#include <signal.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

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

TEST_P(LargerTerminal, ShowsTheBorderColourBeyondTheScreen)
{
    WortfixSession session({GetParam().arguments, 30, 100, false, std::nullopt});
    const int border = GetParam().border;
    ASSERT_TRUE(session.WaitFor([border](const PtySession& s) { return NoticeShown(s) && s.CellAt(30, 100).bg == border; },
                                "the start-up notice and the border"));
    EXPECT_EQ(session.TextAt(1, 1, 11), "WORTFIX 3.1");
    EXPECT_EQ(Mismatches(session, 1, 1, 30, 100,
                         [border](int row, int column) -> std::optional<ExpectedCell> {
                             if (row <= 25 && column <= 80) return std::nullopt;
                             return ExpectedCell{" ", AnyColour, border};
                         }),
              "")
        << session.Describe();
}

INSTANTIATE_TEST_SUITE_P(Modes, LargerTerminal,
                         testing::Values(BorderCase{"ColourBlue", {}, 1}, BorderCase{"MonochromeLightGrey", {"m"}, 7}),
                         [](const testing::TestParamInfo<BorderCase>& test) { return test.param.name; });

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

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* explanation;  // in the message
};

void PrintTo(const LocaleCase& locale_case, std::ostream* out) { *out << locale_case.name; }

class WithoutUtf8 : public testing::TestWithParam<LocaleCase> {};

TEST_P(WithoutUtf8, ExplainsWhyAndLeavesTheTerminalAlone)
{
    WortfixSession session({{}, 25, 80, false, std::nullopt, GetParam().environment});
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    const std::string& output = session.RawOutput();
    EXPECT_NE(output.find(GetParam().explanation), std::string::npos) << output;
    EXPECT_EQ(output.find("\x1b["), std::string::npos) << "the terminal was touched:\n" << output;
    for (const char c : output) EXPECT_TRUE(c > 0 && c < 0x7F) << "not plain ASCII: byte " << static_cast<int>(c);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WithoutUtf8,
    testing::Values(LocaleCase{"Ascii", {{"LANG", "C"}}, "die Locale verwendet aber den Zeichensatz"},
                    LocaleCase{"MissingLocale", {{"LANG", "xx_XX.UTF-8"}}, "die Locale xx_XX.UTF-8 ist auf diesem"}),
    [](const testing::TestParamInfo<LocaleCase>& test) { return test.param.name; });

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
    EXPECT_TRUE(session.Contains("bei Datei dumb in CursesTerminal")) << session.Describe();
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

INSTANTIATE_TEST_SUITE_P(Options, InformationOption, testing::Values("--help", "--version"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param).substr(2);
                         });

}  // namespace
}  // namespace wortfix::e2e
