// The harness itself, on a shell that prints known sequences: every other
// end-to-end test trusts its colour numbers and mode tracking.
#include "tests/e2e/pty_session.hh"

#include <gtest/gtest.h>

namespace wortfix::e2e {
namespace {

// Runs `script` with the given positional parameters and waits for its end.
struct ShellRun {
    explicit ShellRun(const std::string& script, std::vector<std::string> parameters = {})
        : session("/bin/sh", Options(script, std::move(parameters)))
    {
    }
    // Static, because it runs while the session member is still being built. The shell takes the
    // word after the script as $0, so the first entry of parameters arrives as $1.
    static SessionOptions Options(const std::string& script, std::vector<std::string> parameters)
    {
        SessionOptions options;
        options.arguments = {"-c", script, "sh"};
        options.arguments.insert(options.arguments.end(), parameters.begin(), parameters.end());
        return options;
    }
    PtySession session;
};

TEST(PtySession, TranslatesTerminalColoursToDosNumbers)
{
    struct Case {
        const char* sgr;
        ScreenCell expected;
    };
    // ANSI and DOS number red and blue the other way round: SGR 34 is palette index 4 but DOS 1,
    // and index 12 is DOS 9. Index 196 is 16 + 36 * 5, the cube's pure red, expected as DOS 12.
    // Bold is reported apart from the colour, so 1;37 stays 7 and does not become 15. With reverse
    // video, 34 on 47 reads as 7 on 1.
    const std::vector<Case> cases = {
        {"\x1b[34;47m", {"\xe2\x96\x93", 1, 7, false, false}},            // ANSI blue/white: DOS 1 and 7
        {"\x1b[93;45m", {"\xe2\x96\x93", 14, 5, false, false}},           // bright yellow on magenta
        {"\x1b[90;40m", {"\xe2\x96\x93", 8, 0, false, false}},            // dark grey on black
        {"\x1b[38;5;12;48;5;4m", {"\xe2\x96\x93", 9, 1, false, false}},   // indexed light blue on blue
        {"\x1b[38;5;196;48;5;6m", {"\xe2\x96\x93", 12, 3, false, false}}, // cube red, indexed cyan
        {"\x1b[38;2;170;85;0;48;2;0;0;170m", {"\xe2\x96\x93", 6, 1, false, false}},  // VGA brown on blue
        {"\x1b[38;2;10;20;30m", {"\xe2\x96\x93", -1, 0, false, false}},   // no DOS colour
        {"\x1b[5;31;43m", {"\xe2\x96\x93", 4, 6, true, false}},           // blinking red on brown
        {"\x1b[1;37;44m", {"\xe2\x96\x93", 7, 1, false, true}},
        {"\x1b[7;34;47m", {"\xe2\x96\x93", 7, 1, false, false}},          // reverse video
        {"\x1b[0m", {"\xe2\x96\x93", 7, 0, false, false}},                // terminal defaults
    };
    std::string output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Case i is drawn in row i + 1, column 3, so i = 3 starts with ESC[4;3H. The reset after
        // the character keeps one case's attributes out of the next.
        output += "\x1b[" + std::to_string(i + 1) + ";3H" + cases[i].sgr + "\xe2\x96\x93\x1b[0m";
    }
    ShellRun run("printf '%s' \"$1\"", {output});
    // The screen is complete only once the program has ended and its output is drained.
    ASSERT_TRUE(run.session.WaitExit());

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i + 1);
        const ScreenCell cell = run.session.CellAt(static_cast<int>(i) + 1, 3);
        EXPECT_EQ(cell.text, cases[i].expected.text);
        EXPECT_EQ(cell.fg, cases[i].expected.fg);
        EXPECT_EQ(cell.bg, cases[i].expected.bg);
        EXPECT_EQ(cell.blink, cases[i].expected.blink);
        EXPECT_EQ(cell.bold, cases[i].expected.bold);
    }
    EXPECT_EQ(run.session.CellAt(1, 2).text, " ");
    // Column 81 lies outside the 80 columns; an empty cell inside would give 7.
    EXPECT_EQ(run.session.CellAt(1, 81).fg, -1);
    EXPECT_TRUE(run.session.PenIsDefault());
}

TEST(PtySession, FollowsModesAndKeepsTheAlternateScreenItLeaves)
{
    // The read holds the shell between the two strings, so that the modes can be checked while
    // they are set. The text "ready" comes last in the first string: once it shows, every sequence
    // before it has been processed.
    ShellRun run("printf '%s' \"$1\"; read line; printf '%s' \"$2\"",
                 {"\x1b[?1049h\x1b[?1000;1003h\x1b[?1006h\x1b[?25l\x1b[?1h\x1b[2;5H\x1b[44mAlt\x1b[2;9Hready",
                  "\x1b[?1003l\x1b[?1000;1006l\x1b[?1l\x1b[?25h\x1b[?1049l"});
    ASSERT_TRUE(run.session.WaitFor([](const PtySession& s) { return s.TextAt(2, 9, 5) == "ready"; }, "ready"));
    EXPECT_TRUE(run.session.Modes().alternate_screen);
    EXPECT_TRUE(run.session.Modes().mouse_click);
    EXPECT_TRUE(run.session.Modes().mouse_motion);
    EXPECT_TRUE(run.session.Modes().mouse_sgr);
    EXPECT_FALSE(run.session.Modes().cursor_visible);
    // ?1h selects application cursor keys, which turns ESC [ B into ESC O B.
    EXPECT_EQ(run.session.CursorKey('B'), "\x1bOB");
    // The blue background set before "Alt" has not been reset yet.
    EXPECT_FALSE(run.session.PenIsDefault());

    ASSERT_TRUE(run.session.SendKeys("\r"));
    const auto status = run.session.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();

    const TerminalModes& modes = run.session.Modes();
    EXPECT_FALSE(modes.alternate_screen || modes.mouse_click || modes.mouse_motion || modes.mouse_sgr);
    EXPECT_TRUE(modes.cursor_visible);
    EXPECT_EQ(run.session.CursorKey('B'), "\x1b[B");
    ASSERT_TRUE(run.session.LastAlternateScreen());
    EXPECT_EQ(run.session.LastAlternateScreen()->TextAt(2, 5, 3), "Alt");
    // SGR 44 is ANSI blue, DOS 1.
    EXPECT_EQ(run.session.LastAlternateScreen()->CellAt(2, 5).bg, 1);
    EXPECT_EQ(run.session.TextAt(2, 5, 3), "   ") << "the normal screen is back";
}

TEST(PtySession, DeliversKeysAndResizes)
{
    // The brackets tell the shell's answer from the terminal's own echo of the typed keys. The
    // second read keeps stty from running before the new size is set.
    ShellRun run("IFS= read -r line; printf '[%s]' \"$line\"; read other; stty size");
    ASSERT_TRUE(run.session.SendKeys("ab\xc3\xa4\r"));
    ASSERT_TRUE(run.session.WaitFor([](const PtySession& s) { return s.Contains("[ab\xc3\xa4]"); }, "the echo"));
    run.session.Resize(30, 100);
    ASSERT_TRUE(run.session.SendKeys("\r"));
    // stty prints rows before columns, as the pty reports them; the checks after this one cover
    // the model's size.
    ASSERT_TRUE(run.session.WaitFor([](const PtySession& s) { return s.Contains("30 100"); }, "the new size"));
    EXPECT_EQ(run.session.Rows(), 30);
    EXPECT_EQ(run.session.Columns(), 100);
}

}  // namespace
}  // namespace wortfix::e2e
