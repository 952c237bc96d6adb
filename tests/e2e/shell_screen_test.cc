// The shell's screen after the program, in tmux: started from a shell in a
// window too small for it, enlarged while it runs, then ended in each way a
// user ends it, the rows the shell had written stand as they stood, and
// nothing of the picture is left beside them.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux_server.hh"
#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/temporary_directory.hh"
#include "tests/support/tool_run.hh"

namespace wortfix::e2e {
namespace {

enum class WayOut { Menu, CtrlC, Terminate, HangUp };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& c, std::ostream* out) { *out << c.name; }

constexpr char Prompt[] = "PROMPT>";

std::vector<std::string> Rows(const std::string& capture)
{
    std::vector<std::string> rows;
    std::istringstream in(capture);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

bool HasRow(const std::vector<std::string>& rows, const std::function<bool(const std::string&)>& wanted)
{
    for (const std::string& row : rows)
        if (wanted(row)) return true;
    return false;
}

int CountPrompts(const std::vector<std::string>& rows)
{
    int count = 0;
    for (const std::string& row : rows) count += row.starts_with(Prompt);
    return count;
}

// What the shell itself writes below a command: nothing, its prompt, or its
// one word for the signal that ended the command ("Terminated", "Hangup").
bool WrittenByTheShell(const std::string& row)
{
    if (row.empty() || row.starts_with(Prompt)) return true;
    for (const char c : row)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

class ShellScreenAfterTheProgram : public testing::TestWithParam<WayOutCase> {
protected:
    void SetUp() override
    {
        if (!Output({"tmux", "-V"})) FAIL() << "tmux fehlt (Debian-Paket tmux; scripts/test.sh installiert es)";
        // The program by a short name, which tells the test its process.
        const auto script = work_.path() / "w";
        std::ofstream(script) << "#!/bin/sh\necho $$ >pid\nexec " << Quoted(WortfixBinary()) << "\n";
        ::chmod(script.c_str(), 0755);
    }

    std::vector<std::string> Capture() const
    {
        return Rows(tmux_.Run({"capture-pane", "-p", "-t", Session}).value_or(""));
    }

    // Waits until `shown` holds for the pane; the last capture either way.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& shown, std::vector<std::string>& last) const
    {
        return Eventually([&] {
            last = Capture();
            return shown(last);
        });
    }

    bool Send(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> arguments = {"send-keys", "-t", Session};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        return tmux_.Run(arguments).has_value();
    }

    static std::string Dump(const std::vector<std::string>& rows)
    {
        std::string dump;
        for (const std::string& row : rows) dump += "  |" + row + "|\n";
        return dump;
    }

    static constexpr char Session[] = "shell";
    TmuxServer tmux_;
    ShippedDataCopy data_;
    TemporaryDirectory work_;
};

TEST_P(ShellScreenAfterTheProgram, IsAsItWasAfterTheWindowGrew)
{
    const std::string shell = "cd " + Quoted(work_.path()) + " && exec env -i PATH=/usr/bin:/bin HOME=" +
                              Quoted(work_.path()) + " TERM=tmux-256color LANG=C.UTF-8 PS1='" + Prompt +
                              " ' WORTFIX_DATA=" + Quoted(data_.Path()) +
                              " WORTFIX_SOUND=aus WORTFIX_ANIMATION=aus sh";
    ASSERT_TRUE(tmux_.Run({"new-session", "-d", "-s", Session, "-x", "60", "-y", "20", shell}));
    std::vector<std::string> rows;
    ASSERT_TRUE(WaitFor([](const auto& r) { return CountPrompts(r) == 1; }, rows)) << Dump(rows);
    ASSERT_TRUE(Send({"-l", "echo eins; echo zwei"}));
    ASSERT_TRUE(Send({"Enter"}));
    // Typed only once the shell has answered, so that the terminal's echo of
    // the typed-ahead command cannot land among the output.
    ASSERT_TRUE(WaitFor([](const auto& r) { return r.size() == 4 && CountPrompts(r) == 2; }, rows)) << Dump(rows);
    ASSERT_TRUE(Send({"-l", "./w"}));
    ASSERT_TRUE(WaitFor([](const auto& r) { return r.size() == 4 && r[3] == std::string(Prompt) + " ./w"; }, rows))
        << Dump(rows);
    const std::vector<std::string> before = rows;

    ASSERT_TRUE(Send({"Enter"}));
    const auto notice = [](const std::string& row) { return row.find("zu klein") != std::string::npos; };
    ASSERT_TRUE(WaitFor([&](const auto& r) { return HasRow(r, notice); }, rows)) << Dump(rows);
    ASSERT_TRUE(tmux_.Run({"resize-window", "-t", Session, "-x", "80", "-y", "24"}));
    const auto picture = [](const std::string& row) { return row.find(NoticeMessage) != std::string::npos; };
    ASSERT_TRUE(WaitFor([&](const auto& r) { return HasRow(r, picture); }, rows)) << Dump(rows);

    switch (GetParam().way) {
    case WayOut::Menu: {
        ASSERT_TRUE(Send({"Enter"}));
        const auto menu = [](const std::string& row) { return row.find(MenuPrompt) != std::string::npos; };
        ASSERT_TRUE(WaitFor([&](const auto& r) { return HasRow(r, menu); }, rows)) << Dump(rows);
        ASSERT_TRUE(Send({"Up", "Enter"}));  // the last entry ends the program
        break;
    }
    case WayOut::CtrlC: ASSERT_TRUE(Send({"C-c"})); break;
    case WayOut::Terminate:
    case WayOut::HangUp: {
        pid_t pid = 0;
        std::ifstream(work_.path() / "pid") >> pid;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, GetParam().way == WayOut::Terminate ? SIGTERM : SIGHUP), 0);
        break;
    }
    }

    ASSERT_TRUE(WaitFor([](const auto& r) { return CountPrompts(r) == 3; }, rows)) << "the shell is not back\n"
                                                                                   << Dump(rows);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(rows[i], before[i]) << "row " << i + 1 << "\n" << Dump(rows);
    for (std::size_t i = before.size(); i < rows.size(); ++i)
        EXPECT_TRUE(WrittenByTheShell(rows[i])) << "row " << i + 1 << " is left of the picture\n" << Dump(rows);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ShellScreenAfterTheProgram,
                         testing::Values(WayOutCase{"Menu", WayOut::Menu}, WayOutCase{"CtrlC", WayOut::CtrlC},
                                         WayOutCase{"Sigterm", WayOut::Terminate}, WayOutCase{"Sighup", WayOut::HangUp}),
                         [](const testing::TestParamInfo<WayOutCase>& test) { return test.param.name; });

}  // namespace
}  // namespace wortfix::e2e
