// The bytes that bring a terminal from what it shows to the program's grid:
// the 80x25 picture centred in the terminal with the border colour around
// it, every cell painted once, afterwards only the cells that changed, one
// SGR per change of colours. Pure: the terminal's control strings come in
// as TerminalCapabilities, the bytes go out as a string.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/platform/rendition.hh"
#include "screen/platform/terminal_charset.hh"
#include "screen/screen.hh"

namespace wortfix {

struct TerminalCapabilities {
    // The cursor to a 0-based row and column (cup).
    std::function<std::string(int row, int column)> move_to;
    std::string reset_attributes;  // sgr0
    std::string hide_cursor;       // civis
    std::string show_cursor;       // cnorm
    // SGR with several parameters ("\x1b[0;1;34;47m"): the terminal's bold,
    // blink, reverse and colour strings all are ECMA-48 SGRs.
    bool combined_sgr = false;
    // Without combined_sgr: the single strings, colours by ANSI palette index.
    std::string bold, blink, reverse;
    std::function<std::string(int index)> set_foreground, set_background;
    // ECMA-48 REP ("\x1b[4b" repeats the last character four times), used
    // for runs of one printable ASCII character only: tmux and several
    // terminals calling themselves xterm repeat nothing else.
    bool repeat = false;
    // The character set and the glyphs beyond it; the alternate character
    // set is switched on (smacs) and off (rmacs), once made ready (enacs).
    GlyphRepertoire glyphs;
    std::string enter_alternate, leave_alternate, enable_alternate;
    // Writing the bottom-right cell scrolls the screen (am without xenl):
    // that cell is left alone.
    bool last_cell_scrolls = false;
};

class TerminalPainter {
public:
    TerminalPainter(TerminalCapabilities capabilities, ColourDepth depth);

    // The terminal's size; the next Paint writes every cell.
    void Resize(int lines, int columns);
    // What the terminal shows is unknown (after a stop, a notice of its
    // own): the next Paint writes every cell and sets every mode again.
    void Invalidate();

    // The picture's top-left cell in the terminal, 0-based.
    int Top() const { return top_; }
    int Left() const { return left_; }
    ColourDepth Depth() const { return depth_; }

    // The bytes that show `cells`, the cursor and the border colour 0-15.
    // The terminal must be at least 80x24: in 24 lines the picture's empty
    // last row is left out.
    std::string Paint(const CellGrid& cells, const CursorState& cursor, int border_colour);

private:
    struct Position {
        int row, column;
        bool operator==(const Position&) const = default;
    };
    // One terminal cell: a CP437 code and its rendition.
    struct Shown {
        std::uint8_t code;
        Rendition rendition;
    };

    // The CP437 code of a cell and its rendition.
    Shown Wanted(const CellGrid& cells, int border_colour, int row, int column) const;
    // Writes the terminal cells [first, end) of row, given by `cell`.
    void PaintSpan(std::string& out, int row, int first, int end, const std::function<Shown(int column)>& cell);
    void MoveTo(std::string& out, int row, int column);
    void SetRendition(std::string& out, const Rendition& wanted);
    void SetAlternate(std::string& out, bool alternate);
    void Reset(std::string& out);

    TerminalCapabilities capabilities_;
    ColourDepth depth_;
    std::array<Glyph, 256> glyphs_;
    // Per CP437 code: the first code showing the same glyph, so that codes of
    // one glyph (a letter and its ASCII stand-ins) make one run; and whether
    // a run of it may be written with REP.
    std::array<std::uint8_t, 256> glyph_class_{};
    std::array<bool, 256> repeatable_{};
    int lines_ = ScreenRows;
    int columns_ = ScreenColumns;
    int top_ = 0;
    int left_ = 0;

    bool everything_ = true;  // the next Paint writes every cell
    CellGrid shown_{};
    int shown_border_ = -1;
    std::optional<Rendition> pen_;
    std::optional<bool> alternate_;  // the alternate character set is on
    std::optional<Position> at_;
    std::optional<bool> cursor_visible_;
};

}  // namespace wortfix
