#include "tests/e2e/pty_session.hh"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <vterm.h>

#include "base/codepage.hh"
#include "base/settings.hh"

namespace wortfix::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? left : std::chrono::milliseconds{0};
}

struct Rgb {
    int red, green, blue;
};

// The sixteen colours in DOS order (0 black, 1 blue, ... 6 brown, 7 light
// grey, 8-15 the bright ones) as three palettes render them: xterm's
// defaults, libvterm's own, and the VGA text palette.
constexpr std::array<std::array<Rgb, 16>, 3> Palettes = {{
    {{{0, 0, 0}, {0, 0, 238}, {0, 205, 0}, {0, 205, 205}, {205, 0, 0}, {205, 0, 205}, {205, 205, 0},
      {229, 229, 229}, {127, 127, 127}, {92, 92, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0},
      {255, 0, 255}, {255, 255, 0}, {255, 255, 255}}},
    {{{0, 0, 0}, {0, 0, 224}, {0, 224, 0}, {0, 224, 224}, {224, 0, 0}, {224, 0, 224}, {224, 224, 0},
      {224, 224, 224}, {128, 128, 128}, {64, 64, 255}, {64, 255, 64}, {64, 255, 255}, {255, 64, 64},
      {255, 64, 255}, {255, 255, 64}, {255, 255, 255}}},
    {{{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0},
      {170, 170, 170}, {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85},
      {255, 85, 255}, {255, 255, 85}, {255, 255, 255}}},
}};

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to DOS order.
constexpr std::array<int, 8> AnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};

int DosColour(const VTermColor& colour, bool foreground)
{
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return DosColourOfIndex(colour.indexed.idx);
    return DosColourOfRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

void DiscardOutput(const char*, std::size_t, void*) {}

char ColourDigit(int colour) { return colour >= 0 && colour < 16 ? "0123456789ABCDEF"[colour] : '?'; }

}  // namespace

int DosColourOfIndex(int index)
{
    if (index >= 0 && index < 8) return AnsiToDos[static_cast<std::size_t>(index)];
    if (index >= 8 && index < 16) return AnsiToDos[static_cast<std::size_t>(index - 8)] + 8;
    if (index >= 16 && index < 232) {
        static constexpr std::array<int, 6> Levels = {0, 95, 135, 175, 215, 255};
        const int cube = index - 16;
        return DosColourOfRgb(Levels[static_cast<std::size_t>(cube / 36)], Levels[static_cast<std::size_t>(cube / 6 % 6)],
                              Levels[static_cast<std::size_t>(cube % 6)]);
    }
    if (index >= 232 && index < 256) {
        const int level = 8 + 10 * (index - 232);
        return DosColourOfRgb(level, level, level);
    }
    return -1;
}

int DosColourOfRgb(int red, int green, int blue)
{
    for (const auto& palette : Palettes) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            if (palette[i].red == red && palette[i].green == green && palette[i].blue == blue) return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ScreenView::TextAt(int row, int column, int length) const
{
    std::string text;
    for (int c = column; c < column + length; ++c) text += CellAt(row, c).text;
    return text;
}

std::string ScreenView::RowText(int row) const { return TextAt(row, 1, Columns()); }

bool ScreenView::Contains(std::string_view utf8) const
{
    for (int row = 1; row <= Rows(); ++row) {
        if (RowText(row).find(utf8) != std::string::npos) return true;
    }
    return false;
}

std::string ScreenView::Dump() const
{
    std::ostringstream out;
    for (int row = 1; row <= Rows(); ++row) {
        std::string fg, bg;
        for (int column = 1; column <= Columns(); ++column) {
            const ScreenCell cell = CellAt(row, column);
            fg += ColourDigit(cell.fg);
            bg += ColourDigit(cell.bg);
        }
        out << (row < 10 ? " " : "") << row << " |" << RowText(row) << "|\n";
        out << "  f |" << fg << "|\n";
        out << "  b |" << bg << "|\n";
    }
    return out.str();
}

std::string Mismatches(const ScreenView& screen, int top, int left, int rows, int columns,
                       const std::function<std::optional<ExpectedCell>(int row, int column)>& expected)
{
    std::ostringstream out;
    int count = 0;
    for (int row = top; row < top + rows; ++row) {
        for (int column = left; column < left + columns; ++column) {
            const std::optional<ExpectedCell> want = expected(row, column);
            if (!want) continue;
            const ScreenCell seen = screen.CellAt(row, column);
            if ((want->text.empty() || want->text == seen.text) && (want->fg == AnyColour || want->fg == seen.fg) &&
                (want->bg == AnyColour || want->bg == seen.bg)) {
                continue;
            }
            if (++count <= 40) {
                out << "(" << row << ", " << column << "): \"" << seen.text << "\" " << seen.fg << "/" << seen.bg
                    << ", expected \"" << want->text << "\" " << want->fg << "/" << want->bg << "\n";
            }
        }
    }
    if (count > 40) out << "... " << count << " cells in all\n";
    return out.str();
}

ScreenSnapshot::ScreenSnapshot(int rows, int columns, std::vector<ScreenCell> cells)
    : rows_(rows), columns_(columns), cells_(std::move(cells))
{
}

ScreenCell ScreenSnapshot::CellAt(int row, int column) const
{
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return ScreenCell{"", -1, -1, false, false};
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

std::string ExitStatus::Describe() const
{
    if (exited) return "exit status " + std::to_string(code);
    if (signalled) return std::string("killed by signal ") + strsignal(signal);
    return "unknown end";
}

ScratchDirectory::ScratchDirectory()
{
    std::string name = (std::filesystem::temp_directory_path() / "wortfix-e2e-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = name;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PtySession::PtySession(const std::filesystem::path& program, SessionOptions options)
{
    const std::filesystem::path& scratch = scratch_.Path();
    std::filesystem::create_directory(scratch / "home");
    std::filesystem::create_directory(scratch / "xdg-data");

    std::map<std::string, std::string> environment = {
        {"TERM", "xterm-256color"},
        {"LANG", "C.UTF-8"},
        {"HOME", (scratch / "home").string()},
        {"XDG_DATA_HOME", (scratch / "xdg-data").string()},
        {"PATH", "/usr/bin:/bin"},
    };
    if (const std::string tz = SettingsReader().Text("TZ", ""); !tz.empty()) environment["TZ"] = tz;
    // In a build with the sanitizers the program reports under the suite's settings.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const std::string value = SettingsReader().Text(name, ""); !value.empty()) environment[name] = value;
    }
    for (auto& [name, value] : options.environment) environment[name] = value;

    // Everything the child needs is built before the fork.
    const std::string program_path = std::filesystem::absolute(program).string();
    const std::string exec_failure = "cannot start " + program_path + "\n";
    const std::string working_directory = scratch.string();
    std::vector<std::string> argument_strings = {program_path};
    argument_strings.insert(argument_strings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argument_strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_strings;
    for (auto& [name, value] : environment) environment_strings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : environment_strings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
    if (child_ == 0) {
        if (chdir(working_directory.c_str()) != 0) _exit(126);
        execve(program_path.c_str(), argv.data(), envp.data());
        (void)!write(STDERR_FILENO, exec_failure.data(), exec_failure.size());
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);

    vterm_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, DiscardOutput, nullptr);
    state_ = vterm_obtain_state(vterm_);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession()
{
    if (child_ > 0 && !Reap()) {
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (vterm_ != nullptr) vterm_free(vterm_);
}

int PtySession::Rows() const
{
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    return rows;
}

int PtySession::Columns() const
{
    int rows = 0, columns = 0;
    vterm_get_size(vterm_, &rows, &columns);
    return columns;
}

ScreenCell PtySession::CellAt(int row, int column) const
{
    if (row < 1 || row > Rows() || column < 1 || column > Columns()) return ScreenCell{"", -1, -1, false, false};
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    ScreenCell seen;
    if (cell.chars[0] == 0) {
        seen.text = " ";
    } else if (cell.chars[0] != static_cast<std::uint32_t>(-1)) {  // -1: right half of a wide character
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(seen.text, cell.chars[i]);
    }
    seen.fg = DosColour(cell.fg, true);
    seen.bg = DosColour(cell.bg, false);
    if (cell.attrs.reverse) std::swap(seen.fg, seen.bg);
    seen.blink = cell.attrs.blink != 0;
    seen.bold = cell.attrs.bold != 0;
    return seen;
}

ScreenSnapshot PtySession::Snapshot() const
{
    std::vector<ScreenCell> cells;
    const int rows = Rows(), columns = Columns();
    cells.reserve(static_cast<std::size_t>(rows * columns));
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) cells.push_back(CellAt(row, column));
    }
    return ScreenSnapshot(rows, columns, std::move(cells));
}

bool PtySession::PenIsDefault() const
{
    VTermValue value{};
    vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
    for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
        vterm_state_get_penattr(state_, attribute, &value);
        if (value.boolean) return false;
    }
    return true;
}

bool PtySession::Pump(std::chrono::milliseconds wait)
{
    if (end_of_output_) return false;
    pollfd descriptor{master_, POLLIN, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(wait.count()));
    if (ready <= 0) return false;
    bool got = false;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t count = read(master_, buffer.data(), buffer.size());
        if (count > 0) {
            raw_output_.append(buffer.data(), static_cast<std::size_t>(count));
            Feed(buffer.data(), static_cast<std::size_t>(count));
            got = true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        end_of_output_ = true;  // EIO: every slave descriptor is closed
        break;
    }
    return got;
}

// The bytes go to libvterm unchanged; a scan alongside follows the private
// mode switches, and a switch back from the alternate screen is held until
// the screen it leaves has been copied.
void PtySession::Feed(const char* bytes, std::size_t count)
{
    std::size_t fed = 0;
    std::optional<std::size_t> sequence_start;  // within these bytes
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (scan_) {
        case ScanState::Ground:
            if (c == 0x1B) {
                scan_ = ScanState::Escape;
                sequence_start = i;
            }
            break;
        case ScanState::Escape:
            if (c == '[') {
                scan_ = ScanState::Csi;
                csi_parameters_.clear();
                csi_intermediate_ = false;
            } else if (c == 'c') {
                modes_ = TerminalModes{};
                scan_ = ScanState::Ground;
            } else if (c != 0x1B) {
                scan_ = ScanState::Ground;
            }
            break;
        case ScanState::Csi:
            if (c >= 0x30 && c <= 0x3F) {
                csi_parameters_ += static_cast<char>(c);
            } else if (c >= 0x20 && c <= 0x2F) {
                csi_intermediate_ = true;
            } else if (c >= 0x40 && c <= 0x7E) {
                scan_ = ScanState::Ground;
                if ((c == 'h' || c == 'l') && !csi_intermediate_ && !csi_parameters_.empty() && csi_parameters_[0] == '?') {
                    bool leaves_alternate = false;
                    ApplyPrivateModes(csi_parameters_.substr(1), c == 'h', leaves_alternate);
                    if (leaves_alternate) {
                        // A sequence begun in an earlier read has had its
                        // head fed already; libvterm has not acted on it yet.
                        const std::size_t end = sequence_start ? *sequence_start : fed;
                        vterm_input_write(vterm_, bytes + fed, end - fed);
                        fed = end;
                        last_alternate_screen_ = Snapshot();
                    }
                }
            } else if (c == 0x1B) {
                scan_ = ScanState::Escape;
                sequence_start = i;
            }
            break;
        }
    }
    vterm_input_write(vterm_, bytes + fed, count - fed);
}

void PtySession::ApplyPrivateModes(const std::string& parameters, bool set, bool& leaves_alternate)
{
    std::istringstream list(parameters);
    std::string item;
    while (std::getline(list, item, ';')) {
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) continue;
        switch (std::stoi(item)) {
        case 1: modes_.application_cursor = set; break;
        case 25: modes_.cursor_visible = set; break;
        case 47:
        case 1047:
        case 1049:
            if (!set && modes_.alternate_screen) leaves_alternate = true;
            modes_.alternate_screen = set;
            break;
        case 1000: modes_.mouse_click = set; break;
        case 1002: modes_.mouse_drag = set; break;
        case 1003: modes_.mouse_motion = set; break;
        case 1006: modes_.mouse_sgr = set; break;
        default: break;
        }
    }
}

bool PtySession::Reap()
{
    if (exit_status_) return true;
    if (child_ <= 0) return false;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) != child_) return false;
    ExitStatus result;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signalled = true;
        result.signal = WTERMSIG(status);
    }
    exit_status_ = result;
    return true;
}

::testing::AssertionResult PtySession::WaitFor(const std::function<bool(const PtySession&)>& holds, std::string_view what,
                                               std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (holds(*this)) return ::testing::AssertionSuccess();
        if (end_of_output_) {
            WaitExit(std::chrono::milliseconds{1000});
            return ::testing::AssertionFailure() << "the program ended before: " << what << "\n" << Describe();
        }
        if (Clock::now() >= deadline) {
            return ::testing::AssertionFailure() << "timed out after " << timeout.count() << " ms waiting for: " << what
                                                 << "\n" << Describe();
        }
        Pump(Remaining(deadline));
    }
}

bool PtySession::WaitForSilence(std::chrono::milliseconds silence, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    auto last_output = Clock::now();
    for (;;) {
        const auto quiet_until = last_output + silence;
        const auto now = Clock::now();
        if (now >= quiet_until) return true;
        if (end_of_output_ || now >= deadline) return false;
        if (Pump(std::min(Remaining(quiet_until), Remaining(deadline)))) last_output = Clock::now();
    }
}

std::optional<ExitStatus> PtySession::WaitExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (Reap()) {
            while (Pump(std::chrono::milliseconds{0})) {
            }
            return exit_status_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        if (end_of_output_) {
            // The terminal is closed, the process not yet reaped.
            poll(nullptr, 0, 5);
        } else {
            Pump(std::min(Remaining(deadline), std::chrono::milliseconds{20}));
        }
    }
}

bool PtySession::SendKeys(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = write(master_, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The program is not reading: take its output so it can go on.
            pollfd descriptor{master_, POLLOUT, 0};
            if (poll(&descriptor, 1, 10) == 0) Pump(std::chrono::milliseconds{0});
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

std::string PtySession::CursorKey(char direction) const
{
    return std::string(modes_.application_cursor ? "\x1bO" : "\x1b[") + direction;
}

bool PtySession::SendMouseSgr(MouseButton button, int row, int column, MouseAction action)
{
    int code = static_cast<int>(button);
    if (action == MouseAction::Motion) code += 32;
    const char final = action == MouseAction::Release ? 'm' : 'M';
    return SendKeys("\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) + final);
}

void PtySession::Resize(int rows, int columns)
{
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    Signal(SIGWINCH);
}

void PtySession::Signal(int signal_number)
{
    if (child_ > 0 && !Reap()) kill(child_, signal_number);
}

std::string PtySession::Describe() const
{
    std::ostringstream out;
    out << "modes: mouse 1000=" << modes_.mouse_click << " 1002=" << modes_.mouse_drag << " 1003=" << modes_.mouse_motion
        << " 1006=" << modes_.mouse_sgr << ", alternate screen=" << modes_.alternate_screen
        << ", cursor visible=" << modes_.cursor_visible << "; " << raw_output_.size() << " bytes read; "
        << (exit_status_ ? exit_status_->Describe() : std::string(end_of_output_ ? "terminal closed" : "running"))
        << "\n" << Dump();
    return out.str();
}

}  // namespace wortfix::e2e
