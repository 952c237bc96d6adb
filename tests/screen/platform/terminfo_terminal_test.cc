// Runs a TerminfoTerminal in a child process on a pseudo terminal and watches
// the bytes it writes: decoded input, mouse cells of the centred picture, the
// too-small notice, the terminal restored after SIGTERM, and the reports when
// the terminal cannot be used.
#include "screen/platform/terminfo_terminal.hh"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/file_error.hh"
#include "screen/platform/locale_check.hh"
#include "screen/platform/terminal_restore.hh"
#include "screen/screen.hh"

namespace wortfix {
namespace {

using namespace std::chrono_literals;

// One line per event on the child's screen, without blanks so that curses
// writes it as one run: "K0.72;" for a key, "M1.3.5;" for a mouse report.
std::string Describe(const InputEvent& event)
{
    return std::visit(
        [](const auto& e) {
            std::string text;
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, KeyEvent>) {
                text = "K";
                for (std::size_t i = 0; i < e.key.size(); ++i) {
                    if (i > 0) text += '.';
                    text += std::to_string(static_cast<std::uint8_t>(e.key[i]));
                }
            } else {
                text = "M";
                text += std::to_string(e.buttons);
                text += '.';
                text += std::to_string(e.row);
                text += '.';
                text += std::to_string(e.column);
            }
            return text + ";";
        },
        event);
}

[[noreturn]] void RunChild()
{
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    unsetenv("WORTFIX_ESCDELAY");
    if (SetLocaleFromEnvironment() != TerminalCharset::Utf8) _exit(3);
    try {
        InstallTerminalRestore();
        SettingsReader settings;
        TerminfoTerminal terminal(TerminalSettingsFromEnvironment(settings, TerminalCharset::Utf8));
        Screen screen;
        screen.Locate(25, 1);
        screen.PrintText("READY");
        int row = 1;
        for (;;) {
            terminal.Present(screen.Cells(), screen.Cursor(), 0);
            const auto event = terminal.ReadEvent(100ms);
            if (!event) continue;
            const std::string text = Describe(*event);
            if (text == "K113;") break;  // q
            screen.Locate(row, 1);
            screen.PrintText(text);
            row = row % 20 + 1;
        }
        RestoreTerminal();
    } catch (...) {
        _exit(4);
    }
    _exit(0);
}

class TerminfoTerminalOnPty : public testing::Test {
protected:
    void Start(int lines, int columns)
    {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(lines);
        size.ws_col = static_cast<unsigned short>(columns);
        std::fflush(stdout);
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        ASSERT_GE(child_, 0);
        if (child_ == 0) RunChild();
        // Held open so that the terminal, and its modes, outlive the child.
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
    }

    void TearDown() override
    {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }

    void Send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    void Resize(int lines, int columns)
    {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(lines);
        size.ws_col = static_cast<unsigned short>(columns);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);  // the kernel sends SIGWINCH
    }

    // Reads output until `needle` appears after what earlier waits consumed.
    bool WaitFor(std::string_view needle, std::chrono::seconds limit = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto found = output_.find(needle, consumed_);
            if (found != std::string::npos) {
                consumed_ = found + needle.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
    }

    // Waits for the child to end, reading its last output meanwhile.
    int WaitForExit()
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (waitpid(child_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            ReadSome(50);
        }
        exited_ = true;
        while (ReadSome(0)) {
        }
        return status;
    }

    termios Modes() const
    {
        termios modes{};
        tcgetattr(slave_, &modes);
        return modes;
    }

    // Bytes the child has read so far, as the kernel counts them. Once the
    // terminal is set up the child reads nothing but its input and, after a
    // signal, its wake pipe.
    std::uint64_t ReadByChild() const
    {
        std::ifstream io("/proc/" + std::to_string(child_) + "/io");
        std::string field;
        std::uint64_t count = 0;
        while (io >> field >> count)
            if (field == "rchar:") return count;
        ADD_FAILURE() << "no read count for the child";
        return 0;
    }

    // Waits until the child has read more than `before` bytes: a key written
    // to the terminal has then been taken in by the child, not merely queued.
    bool WaitUntilChildReadMore(std::uint64_t before, std::chrono::seconds limit = 10s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (ReadByChild() <= before) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            poll(nullptr, 0, 1);
        }
        return true;
    }

    std::string Rest() const { return output_.substr(consumed_); }
    const std::string& Everything() const { return output_; }

    pid_t child_ = -1;
    int master_ = -1;
    int slave_ = -1;

private:
    bool ReadSome(int timeout_ms)
    {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    std::string output_;
    std::size_t consumed_ = 0;
    bool exited_ = false;
};

TEST_F(TerminfoTerminalOnPty, DecodesInputAndGivesTheTerminalBack)
{
    Start(25, 80);
    ASSERT_TRUE(WaitFor("\x1b[?1003h\x1b[?1006h")) << "any-motion SGR mouse reports for xterm";
    ASSERT_TRUE(WaitFor("READY"));
    EXPECT_EQ(Modes().c_lflag & (ICANON | ECHO), 0u);

    Send("\x1b[A");
    EXPECT_TRUE(WaitFor("K0.72;"));
    Send("\xc3\xa4\r");
    EXPECT_TRUE(WaitFor("K132;"));
    EXPECT_TRUE(WaitFor("K13;"));
    Send("\x1b");
    EXPECT_TRUE(WaitFor("K27;")) << "a lone Esc arrives after the escape delay";
    Send("\x1b[<0;5;3M\x1b[<0;5;3m");
    EXPECT_TRUE(WaitFor("M1.3.5;"));
    EXPECT_TRUE(WaitFor("M0.3.5;"));

    Send("q");
    const int status = WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Rest().find("\x1b[?1003l"), std::string::npos);
    EXPECT_NE(Rest().find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(Modes().c_lflag & ICANON, 0u);
}

TEST_F(TerminfoTerminalOnPty, SigtermRestoresTheTerminal)
{
    Start(25, 80);
    ASSERT_TRUE(WaitFor("READY"));
    ASSERT_EQ(Modes().c_lflag & ICANON, 0u);

    kill(child_, SIGTERM);
    const int status = WaitForExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string rest = Rest();
    for (const char* reset : {"\x1b[?1003l", "\x1b[?1006l", "\x1b[?1000l", "\x1b[?25h", "\x1b[?1049l"})
        EXPECT_NE(rest.find(reset), std::string::npos) << "missing reset " << reset + 1;
    const termios modes = Modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
}

TEST_F(TerminfoTerminalOnPty, TooSmallTerminalShowsNoticeUntilLargeEnough)
{
    Start(20, 60);
    ASSERT_TRUE(WaitFor("Das Terminal ist zu klein"));
    EXPECT_TRUE(WaitFor("80×24"));
    EXPECT_TRUE(WaitFor("60×20"));
    const std::uint64_t read_before_key = ReadByChild();
    Send("x");  // swallowed while the notice stands
    // Read only after the resize, it would be a key typed on the picture.
    ASSERT_TRUE(WaitUntilChildReadMore(read_before_key)) << "the key read under the notice";
    Resize(24, 80);
    ASSERT_TRUE(WaitFor("\x1b[24;1H")) << "the picture's row 24 painted";
    Send("y");
    ASSERT_TRUE(WaitFor("K121;")) << "80x24 is large enough: the picture without its empty last row";
    EXPECT_EQ(Everything().find("K120;"), std::string::npos) << "the key typed under the notice";
    Resize(30, 100);
    EXPECT_TRUE(WaitFor("K121;")) << "a resize repaints everything";
    EXPECT_TRUE(WaitFor("READY"));
    Resize(23, 100);
    EXPECT_TRUE(WaitFor("Das Terminal ist zu klein"));
    Resize(25, 80);
    EXPECT_TRUE(WaitFor("K121;"));
    Send("q");
    EXPECT_TRUE(WIFEXITED(WaitForExit()));
}

TEST_F(TerminfoTerminalOnPty, MouseReportsAreCellsOfTheCentredPicture)
{
    Start(40, 120);  // the picture starts at row 8, column 21
    ASSERT_TRUE(WaitFor("READY"));
    Send("\x1b[<0;25;10M\x1b[<0;25;10m");
    EXPECT_TRUE(WaitFor("M1.3.5;")) << "row 10, column 25 of the terminal is row 3, column 5 of the picture";
    Resize(30, 100);  // now from row 3, column 11
    Send("\x1b[<2;15;5M");
    EXPECT_TRUE(WaitFor("M2.3.5;")) << "centred again after the resize";
    Send("q");
    EXPECT_TRUE(WIFEXITED(WaitForExit()));
}

// True once the process sleeps (state S in /proc), within the timeout.
bool WaitUntilAsleep(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(path);
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto end_of_name = stat.rfind(')');
        if (end_of_name != std::string::npos && end_of_name + 2 < stat.size() && stat[end_of_name + 2] == 'S')
            return true;
        struct pollfd none {};
        poll(&none, 0, 1);
    }
    return false;
}

TEST_F(TerminfoTerminalOnPty, AfterAStopItTakesTheTerminalAgainAndRepaints)
{
    Start(25, 80);
    ASSERT_TRUE(WaitFor("READY"));
    // The child leads its own session, so the stop itself is discarded; the
    // handler still gives the terminal back first.
    kill(child_, SIGTSTP);
    ASSERT_TRUE(WaitFor("\x1b[?1049l")) << "the shell's screen back before the stop";
    // A SIGCONT that comes while the handler is still raising the stop would
    // be discarded with it, as the kernel discards a pending continue when a
    // stop is raised; a shell's continue comes after the stop.
    ASSERT_TRUE(WaitUntilAsleep(child_)) << "the child back at its wait";
    kill(child_, SIGCONT);
    ASSERT_TRUE(WaitFor("\x1b[?1049h")) << "the program's screen again";
    EXPECT_TRUE(WaitFor("READY")) << "everything painted anew";
    EXPECT_EQ(Modes().c_lflag & (ICANON | ECHO), 0u);
    Send("z");
    EXPECT_TRUE(WaitFor("K122;"));
    Send("q");
    EXPECT_TRUE(WIFEXITED(WaitForExit()));
}

struct RefusalCase {
    const char* name;
    const char* term;  // nullptr: TERM not set
    bool input_from_null;
    std::vector<std::string> expected;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class TerminalRefusal : public testing::TestWithParam<RefusalCase> {};

// The report a user reads when the terminal cannot be used: the cause in a
// sentence, the error number, and what to do.
TEST_P(TerminalRefusal, SaysWhyAndWhatToDo)
{
    const RefusalCase& refusal = GetParam();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    int master = -1;
    std::fflush(stdout);
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (refusal.term != nullptr) setenv("TERM", refusal.term, 1);
        else unsetenv("TERM");
        setenv("LC_ALL", "C.UTF-8", 1);
        if (refusal.input_from_null) {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
        }
        std::string text = "no refusal";
        const TerminalCharset charset = SetLocaleFromEnvironment();
        try {
            SettingsReader settings;
            TerminfoTerminal terminal(TerminalSettingsFromEnvironment(settings, charset));
        } catch (const FileError& error) {
            text = error.Report();
        } catch (const std::exception& error) {
            text = error.what();
        }
        [[maybe_unused]] const ssize_t ignored = write(report[1], text.data(), text.size());
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[1024];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    waitpid(child, nullptr, 0);
    close(master);
    for (const std::string& part : refusal.expected) EXPECT_NE(text.find(part), std::string::npos) << text;
    EXPECT_EQ(text.find("TerminfoTerminal"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, TerminalRefusal,
    testing::Values(
        RefusalCase{"InputNoTerminal", "xterm", true,
                    {"WORTFIX: Die Standardeingabe ist kein Terminal (Fehler 25).", "ohne Umleitung der Eingabe"}},
        RefusalCase{"UnknownType", "foobar", false,
                    {"WORTFIX: Der Terminaltyp \"foobar\" ist unbekannt (Fehler 2)", "z. B. TERM=xterm-256color."}},
        RefusalCase{"TermNotSet", nullptr, false,
                    {"WORTFIX: Die Umgebungsvariable TERM ist nicht gesetzt", "z. B. TERM=xterm-256color."}},
        RefusalCase{"NoCursorAddressing", "dumb", false,
                    {"WORTFIX: Das Terminal \"dumb\" kann den Cursor nicht setzen (Fehler 95)",
                     "z. B. TERM=xterm-256color."}}),
    [](const testing::TestParamInfo<RefusalCase>& test) { return test.param.name; });

}  // namespace
}  // namespace wortfix
