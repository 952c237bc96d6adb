// A file that cannot be read ends the program with a one-line report, shown
// after the terminal has been given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/wortfix_session.hh"

namespace wortfix::e2e {
namespace {

TEST(FatalError, UnreadableInformationFileEndsWithAReportAfterTheTerminalIsRestored)
{
    ScratchDirectory data;
    // A directory where the information file belongs: it opens, but cannot be read.
    std::filesystem::create_directory(data.Path() / "WORTFIX0.DBS");
    // A database beside it marks the directory as a data directory.
    std::ofstream(data.Path() / "WORTFIXA.DBS").flush();
    WortfixSession session({{}, 25, 80, false, data.Path()});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    ASSERT_TRUE(session.SendKeys("x"));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();

    const TerminalModes& modes = session.Modes();
    EXPECT_FALSE(modes.alternate_screen || modes.mouse_click || modes.mouse_motion || modes.mouse_sgr);
    EXPECT_TRUE(modes.cursor_visible);
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("WORTFIX0.DBS"); }, "the report"));
    int report_rows = 0;
    for (int row = 1; row <= 25; ++row)
        if (session.RowText(row).find("WORTFIX0.DBS") != std::string::npos) {
            ++report_rows;
            EXPECT_NE(session.RowText(row).find("Fehler"), std::string::npos) << session.RowText(row);
        }
    EXPECT_EQ(report_rows, 1);
}

}  // namespace
}  // namespace wortfix::e2e
