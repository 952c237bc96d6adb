// The real terminal: presents the cell grid through the control strings of
// its terminfo description (ncursesw's terminfo layer) in the character set
// of the locale, the 80x25 picture centred with the border colour around it
// (80x24 leaves out its empty last row), and reads keys and mouse reports as
// raw bytes for the KeyDecoder.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/settings.hh"
#include "screen/platform/key_decoder.hh"
#include "screen/platform/rendition.hh"
#include "screen/platform/terminal_charset.hh"
#include "screen/platform/terminal_painter.hh"
#include "screen/platform/terminal_signals.hh"
#include "screen/terminal.hh"

namespace wortfix {

struct TerminalSettings {
    // How long a lone ESC waits for the rest of a key sequence before it
    // counts as the Esc key.
    std::chrono::milliseconds escape_delay{40};
    ColourSetting colours = ColourSetting::Automatic;
    std::string type;       // TERM
    std::string colorterm;  // COLORTERM, as direct-colour terminals announce themselves
    TerminalCharset charset = TerminalCharset::Utf8;
};

// WORTFIX_ESCDELAY (milliseconds, 0-10000), WORTFIX_COLOURS (vga or
// terminal), WORTFIX_CHARSET (utf-8, latin1 or ascii; else the locale's),
// TERM and COLORTERM.
TerminalSettings TerminalSettingsFromEnvironment(SettingsReader& settings, TerminalCharset locale_charset);

class TerminfoTerminal : public Terminal {
public:
    // Takes over the terminal on standard input and output: alternate screen,
    // no echo, no line buffering, mouse reports with any motion. Installs the
    // terminal restore if main has not. Throws FileError with a German
    // sentence on cause and remedy when standard input or output is no
    // terminal, TERM is not set or names an unknown type, or the terminal
    // cannot place the cursor.
    explicit TerminfoTerminal(TerminalSettings settings = {});
    // Gives the terminal back (mouse reports off, modes restored).
    ~TerminfoTerminal() override;
    TerminfoTerminal(const TerminfoTerminal&) = delete;
    TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;

    void Present(const CellGrid& cells, const CursorState& cursor, int border_colour) override;
    // While the terminal is smaller than 80x24 it shows a notice instead of
    // the grid and swallows all input (Ctrl+C still ends the program). Mouse positions are cells of the
    // picture, wherever it stands in the terminal.
    std::optional<InputEvent> ReadEvent(std::chrono::milliseconds wait) override;
    void RingBell() override;

    ColourDepth Depth() const { return painter_->Depth(); }

    // The smallest terminal the picture fits: its last row is always empty.
    static constexpr int MinimumLines = ScreenRows - 1;

    // The notice for a terminal smaller than 80x24 (UTF-8).
    static std::string TooSmallMessage(int lines, int columns);

private:
    using Clock = std::chrono::steady_clock;

    void TakeTerminal();
    void SetResetSequence();
    void ServiceSignals();
    void CheckSize(bool force);
    void ShowTooSmall();
    void Poll(Clock::duration limit);

    TerminalSettings settings_;
    std::optional<TerminalSignals> signals_;
    std::unique_ptr<TerminalPainter> painter_;
    std::string type_;
    int lines_ = ScreenRows;
    int columns_ = ScreenColumns;
    // The size when the alternate screen was entered.
    int taken_lines_ = ScreenRows;
    int taken_columns_ = ScreenColumns;

    TerminalCharset charset_;
    KeyDecoder decoder_;
    std::deque<InputEvent> events_;
    Clock::time_point escape_deadline_{};

    CellGrid wanted_{};       // the grid as last presented by the program
    CursorState wanted_cursor_{};
    int border_colour_ = 0;
    bool presented_ = false;
    bool too_small_ = false;
};

}  // namespace wortfix
