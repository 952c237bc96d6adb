// A program run on a pseudo-terminal with a libvterm model of the terminal it
// draws on: what a user would see (characters, DOS colours) and which modes
// the program switched on, for end-to-end tests and the output benchmark.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace wortfix::e2e {

inline constexpr std::chrono::milliseconds DefaultTimeout{10000};

// One terminal cell as seen. Colours are DOS colour numbers 0-15, or -1 for a
// colour outside the sixteen; the terminal's default colours count as light
// grey (7) on black (0). Reverse video is already applied.
struct ScreenCell {
    std::string text;  // UTF-8, a blank for an empty cell
    int fg = 7;
    int bg = 0;
    bool blink = false;
    bool bold = false;
};

// Anything with cells addressed like the program's screen: row and column
// from 1, row first.
class ScreenView {
public:
    virtual ~ScreenView() = default;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    // A cell outside the terminal reads as an empty text with colour -1.
    virtual ScreenCell CellAt(int row, int column) const = 0;

    std::string TextAt(int row, int column, int length) const;
    std::string RowText(int row) const;
    bool Contains(std::string_view utf8) const;
    // The text, then one line of foreground and one of background digits
    // (hexadecimal, "?" for an unknown colour) per row.
    std::string Dump() const;
};

// What a cell must show: an empty text accepts any character, AnyColour any
// colour.
inline constexpr int AnyColour = -2;
struct ExpectedCell {
    std::string text;
    int fg = AnyColour;
    int bg = AnyColour;
};

// The cells of the rectangle that differ from what `expected` gives for them,
// one line each (the first 40); empty when all match. Cells for which
// `expected` gives nothing are not checked.
std::string Mismatches(const ScreenView& screen, int top, int left, int rows, int columns,
                       const std::function<std::optional<ExpectedCell>(int row, int column)>& expected);

// A copy of a screen at one moment.
class ScreenSnapshot : public ScreenView {
public:
    ScreenSnapshot(int rows, int columns, std::vector<ScreenCell> cells);
    int Rows() const override { return rows_; }
    int Columns() const override { return columns_; }
    ScreenCell CellAt(int row, int column) const override;

private:
    int rows_;
    int columns_;
    std::vector<ScreenCell> cells_;
};

// The private modes as last set by the program (DECSET/DECRST).
struct TerminalModes {
    bool mouse_click = false;         // 1000
    bool mouse_drag = false;          // 1002
    bool mouse_motion = false;        // 1003
    bool mouse_sgr = false;           // 1006
    bool alternate_screen = false;    // 1049, 1047 or 47
    bool cursor_visible = true;       // 25
    bool application_cursor = false;  // 1
};

struct ExitStatus {
    bool exited = false;  // exit() with code
    int code = 0;
    bool signalled = false;
    int signal = 0;
    std::string Describe() const;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct SessionOptions {
    std::vector<std::string> arguments;
    int rows = 25;
    int columns = 80;
    // Added to the controlled environment (TERM, LANG, HOME, XDG_DATA_HOME,
    // PATH and, when the caller has it, TZ), replacing equal names.
    std::map<std::string, std::string> environment;
};

class PtySession : public ScreenView {
public:
    enum class MouseAction { Press, Release, Motion };
    enum class MouseButton { Left = 0, Middle = 1, Right = 2, None = 3 };

    // Starts the program at once, in a scratch directory that also holds
    // HOME and XDG_DATA_HOME.
    PtySession(const std::filesystem::path& program, SessionOptions options);
    ~PtySession() override;  // kills a program that still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    const std::filesystem::path& Scratch() const { return scratch_.Path(); }

    int Rows() const override;
    int Columns() const override;
    ScreenCell CellAt(int row, int column) const override;
    ScreenSnapshot Snapshot() const;

    // Reads the program's output until `holds` is true of the screen. Fails
    // with `what`, the screen and the modes when the timeout passes or the
    // program ends first.
    ::testing::AssertionResult WaitFor(const std::function<bool(const PtySession&)>& holds,
                                       std::string_view what, std::chrono::milliseconds timeout = DefaultTimeout);
    // Reads until the program has written nothing for `silence` (true), or
    // until the timeout passes or the program ends (false).
    bool WaitForSilence(std::chrono::milliseconds silence, std::chrono::milliseconds timeout = DefaultTimeout);
    // Reads until the program has ended and its output is drained.
    std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout = DefaultTimeout);

    // Writes to the program's terminal input. False once the program is gone.
    bool SendKeys(std::string_view bytes);
    // A cursor key as the terminal sends it in its current cursor-key mode:
    // 'A' up, 'B' down, 'C' right, 'D' left.
    std::string CursorKey(char direction) const;
    // An SGR (1006) mouse report at a 1-based cell.
    bool SendMouseSgr(MouseButton button, int row, int column, MouseAction action);
    // New terminal size: the model, the pty's window size and SIGWINCH.
    void Resize(int rows, int columns);
    void Signal(int signal_number);

    std::size_t BytesRead() const { return raw_output_.size(); }
    const std::string& RawOutput() const { return raw_output_; }
    const TerminalModes& Modes() const { return modes_; }
    // The screen as it was just before the program left the alternate screen.
    const std::optional<ScreenSnapshot>& LastAlternateScreen() const { return last_alternate_screen_; }
    // No colour, bold, blink or reverse left set for following output.
    bool PenIsDefault() const;
    std::string Describe() const;  // screen dump, modes, bytes, exit state

private:
    // Reads what is there within `wait`; false when nothing came.
    bool Pump(std::chrono::milliseconds wait);
    void Feed(const char* bytes, std::size_t count);
    void ApplyPrivateModes(const std::string& parameters, bool set, bool& leaves_alternate);
    bool Reap();

    ScratchDirectory scratch_;
    pid_t child_ = -1;
    int master_ = -1;
    bool end_of_output_ = false;
    std::optional<ExitStatus> exit_status_;

    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;

    std::string raw_output_;
    TerminalModes modes_;
    std::optional<ScreenSnapshot> last_alternate_screen_;

    enum class ScanState { Ground, Escape, Csi };
    ScanState scan_ = ScanState::Ground;
    std::string csi_parameters_;
    bool csi_intermediate_ = false;
};

// The DOS colour number of a palette index or an RGB value of the usual
// terminal palettes, -1 when there is none.
int DosColourOfIndex(int index);
int DosColourOfRgb(int red, int green, int blue);

}  // namespace wortfix::e2e
