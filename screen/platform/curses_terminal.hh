// The real terminal: presents the cell grid through ncursesw in a UTF-8
// terminal and reads keys and mouse reports as raw bytes for the KeyDecoder.
//
// Settings from the environment:
//   WORTFIX_ESCDELAY  milliseconds a lone ESC waits for the rest of a key
//                     sequence before it counts as the Esc key (default 40).
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "screen/platform/key_decoder.hh"
#include "screen/terminal.hh"

namespace wortfix {

class CursesTerminal : public Terminal {
public:
    // Takes over the terminal on standard input and output: alternate screen,
    // no echo, no line buffering, mouse reports with any motion. Installs the
    // terminal restore if main has not. Throws FileError when standard input
    // or output is no terminal or the terminal type is unknown.
    CursesTerminal();
    // Gives the terminal back (mouse reports off, curses ended).
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void Present(const CellGrid& cells, const CursorState& cursor, int border_colour) override;
    // While the terminal is smaller than 80x25 it shows a notice instead of
    // the grid and swallows all input.
    std::optional<InputEvent> ReadEvent(std::chrono::milliseconds wait) override;
    void RingBell() override;

    // Sets the locale from the environment (setlocale(LC_ALL, ""), failing
    // that its character set alone) and tells whether the character set is
    // UTF-8; check before constructing.
    static bool LocaleIsUtf8();
    // The one-line German report for a locale that is not UTF-8, or that the
    // system does not have. Plain ASCII, so that the terminal shows it
    // whatever its character set.
    static std::string LocaleMessage();
    // The notice for a terminal smaller than 80x25 (UTF-8).
    static std::string TooSmallMessage(int lines, int columns);

private:
    using Clock = std::chrono::steady_clock;

    void SetUpColours();
    void SetResetSequence();
    void TakeTerminalAgain();
    void ServiceSignals();
    void CheckSize(bool force);
    void RepaintAll();
    void DrawBorder();
    void DrawCells(bool all);
    void ShowTooSmall();
    void PlaceCursorAndRefresh();
    void Poll(Clock::duration limit);

    struct Rendition {
        unsigned long attributes = 0;  // attr_t
        short pair = 0;
    };
    Rendition renditions_[256];
    short border_pairs_[16] = {};

    KeyDecoder decoder_;
    std::deque<InputEvent> events_;
    Clock::time_point escape_deadline_{};
    Clock::duration escape_delay_ = std::chrono::milliseconds(40);

    CellGrid wanted_{};       // the grid as last presented by the program
    CursorState wanted_cursor_{};
    int border_colour_ = 0;
    CellGrid shown_{};        // what the terminal shows inside 80x25
    bool full_repaint_ = true;
    bool clear_screen_ = false;
    bool too_small_ = false;
    int cursor_shown_ = -1;   // curses cursor visibility last set
    bool sgr_mouse_ = false;
};

}  // namespace wortfix
