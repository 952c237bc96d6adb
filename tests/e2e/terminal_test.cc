// The program in its terminal: signals, sizes other than 80x25, and the
// command-line options that print and leave the terminal alone.
#include <signal.h>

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
