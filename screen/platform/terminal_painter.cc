/*
 * Turns the cell grid, the cursor and the border colour into the bytes that bring the terminal
 * from its last painted state to the new one. Paint redraws everything after Resize or Invalidate
 * and otherwise only what changed; PaintSpan writes the cells, and MoveTo, SetRendition and
 * SetAlternate send a sequence only where the remembered state differs. That memory (at_, pen_,
 * alternate_, cursor_visible_, shown_) holds only if the returned bytes reach the terminal
 * complete and in order. An empty optional means the state is unknown.
 */
#include "screen/platform/terminal_painter.hh"

#include <algorithm>

#include "base/codepage.hh"

namespace wortfix {
namespace {

std::string RgbParameters(int base, int rgb)
{
    return std::to_string(base) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) +
           ";" + std::to_string(rgb & 0xFF);
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalCapabilities capabilities, ColourDepth depth)
    : capabilities_(std::move(capabilities)), depth_(depth)
{
    // Without a way into the alternate set its characters take their ASCII forms.
    if (capabilities_.enter_alternate.empty() || capabilities_.leave_alternate.empty())
        if (!capabilities_.glyphs.line_drawing_as_unicode) capabilities_.glyphs.line_drawing.clear();
    // Comes after the clearing of line_drawing above, since GlyphOf chooses by it.
    glyphs_ = GlyphTable(capabilities_.glyphs);
    for (std::size_t code = 0; code < glyphs_.size(); ++code) {
        const Glyph& glyph = glyphs_[code];
        // The class of a code is the lowest code with the same glyph, at the latest the code
        // itself. Codes 0 and 0x20 both show a blank and share class 0, so PaintSpan can join them
        // in one run.
        std::size_t first = 0;
        while (!(glyphs_[first].bytes == glyph.bytes && glyphs_[first].alternate == glyph.alternate)) ++first;
        glyph_class_[code] = static_cast<std::uint8_t>(first);
        // Runs of one printable ASCII character may be repeated, nothing else.
        repeatable_[code] = capabilities_.repeat && !glyph.alternate && glyph.bytes.size() == 1 &&
                            glyph.bytes[0] >= 0x20 && glyph.bytes[0] < 0x7F;
    }
    // RGB values exist only as combined SGR parameters.
    if (depth_ == ColourDepth::Direct && !capabilities_.combined_sgr) depth_ = ColourDepth::Sixteen;
}

void TerminalPainter::Resize(int lines, int columns)
{
    lines_ = lines;
    columns_ = columns;
    // Centres the picture: 30 lines and 100 columns give top_ 2 and left_ 10. A smaller terminal
    // gets offset 0.
    top_ = lines > ScreenRows ? (lines - ScreenRows) / 2 : 0;
    left_ = columns > ScreenColumns ? (columns - ScreenColumns) / 2 : 0;
    everything_ = true;
    at_.reset();
}

// For when the terminal may no longer be as the painter left it: an empty optional equals no
// wanted state, so the next Paint sends them afresh.
void TerminalPainter::Invalidate()
{
    everything_ = true;
    pen_.reset();
    alternate_.reset();
    at_.reset();
    cursor_visible_.reset();
}

TerminalPainter::Shown TerminalPainter::Wanted(const CellGrid& cells, int border_colour, int row, int column) const
{
    const int picture_row = row - top_;
    const int picture_column = column - left_;
    if (picture_row < 0 || picture_row >= ScreenRows || picture_column < 0 || picture_column >= ScreenColumns)
        return {0x20, BorderRendition(border_colour, depth_)};
    const Cell cell = cells[static_cast<std::size_t>(picture_row) * ScreenColumns + static_cast<std::size_t>(picture_column)];
    return {cell.character, RenditionOf(cell.attribute, depth_)};
}

std::string TerminalPainter::Paint(const CellGrid& cells, const CursorState& cursor, int border_colour)
{
    std::string out;
    border_colour &= 15;
    // Comes before the drawing, so that a cursor to be hidden does not run along with it. An
    // unknown state also differs from false.
    if (!cursor.visible && cursor_visible_ != false) {
        out += capabilities_.hide_cursor;
        cursor_visible_ = false;
    }
    const auto wanted = [&](int row) {
        return [&, row](int column) { return Wanted(cells, border_colour, row, column); };
    };
    if (everything_) {
        // Attributes and character set as the terminal starts them; the
        // colours follow with the first cell.
        if (!capabilities_.glyphs.line_drawing.empty()) out += capabilities_.enable_alternate;
        Reset(out);
        // Reset leaves pen_ alone; emptied here, it makes the first cell send its full rendition.
        pen_.reset();
        for (int row = 0; row < lines_; ++row) PaintSpan(out, row, 0, columns_, wanted(row));
        shown_ = cells;
        shown_border_ = border_colour;
        everything_ = false;
    } else {
        // Cells inside the picture do not depend on the border colour, so only the rows above and
        // below it and the strips beside it are redrawn.
        if (border_colour != shown_border_) {
            for (int row = 0; row < lines_; ++row) {
                if (row < top_ || row >= top_ + ScreenRows) {
                    PaintSpan(out, row, 0, columns_, wanted(row));
                } else {
                    PaintSpan(out, row, 0, left_, wanted(row));
                    PaintSpan(out, row, left_ + ScreenColumns, columns_, wanted(row));
                }
            }
            shown_border_ = border_colour;
        }
        for (int row = 0; row < ScreenRows && top_ + row < lines_; ++row) {
            const std::size_t base = static_cast<std::size_t>(row) * ScreenColumns;
            int column = 0;
            while (column < ScreenColumns) {
                if (cells[base + column] == shown_[base + column]) {
                    ++column;
                    continue;
                }
                // Gathers neighbouring changed cells: changes in columns 3 to 5 make one span with
                // end 6 and at most one cursor move. shown_ can be updated on the way, as
                // PaintSpan reads from cells.
                int end = column;
                while (end < ScreenColumns && !(cells[base + end] == shown_[base + end])) {
                    shown_[base + end] = cells[base + end];
                    ++end;
                }
                PaintSpan(out, top_ + row, left_ + column, left_ + end, wanted(top_ + row));
                column = end;
            }
        }
    }
    if (cursor.visible) {
        // The cursor counts from 1, the terminal from 0: row 25 becomes 26 when top_ is 2. A
        // terminal too short for the row keeps the cursor on its last line.
        const int row = std::min(std::clamp(cursor.row, 1, ScreenRows) - 1 + top_, lines_ - 1);
        const int column = std::clamp(cursor.column, 1, ScreenColumns) - 1 + left_;
        MoveTo(out, row, column);
        if (cursor_visible_ != true) {
            out += capabilities_.show_cursor;
            cursor_visible_ = true;
        }
    }
    return out;
}

void TerminalPainter::PaintSpan(std::string& out, int row, int first, int end,
                                const std::function<Shown(int column)>& cell)
{
    // Writing the bottom right cell would scroll the screen on such a terminal, so it is left out.
    if (capabilities_.last_cell_scrolls && row == lines_ - 1 && end == columns_) --end;
    if (first >= end) return;
    MoveTo(out, row, first);
    int column = first;
    while (column < end) {
        const Shown shown = cell(column);
        const Glyph& glyph = glyphs_[shown.code];
        int run = 1;
        while (column + run < end) {
            const Shown next = cell(column + run);
            if (glyph_class_[next.code] != glyph_class_[shown.code] || !(next.rendition == shown.rendition)) break;
            ++run;
        }
        // Comes before SetAlternate because a reset in it may leave the alternate set, which
        // SetAlternate then enters again.
        SetRendition(out, shown.rendition);
        SetAlternate(out, glyph.alternate);
        out += glyph.bytes;
        // The glyph is already out once, so run - 1 copies are left. The sequence is used only
        // when shorter: for a run of 6 it takes 4 bytes against 5, for a run of 5 it takes 4
        // against 4 and the copies are written.
        const std::string repeat = repeatable_[shown.code] && run > 1 ? "\x1b[" + std::to_string(run - 1) + "b" : "";
        if (!repeat.empty() && repeat.size() < static_cast<std::size_t>(run - 1)) {
            out += repeat;
        } else {
            for (int i = 1; i < run; ++i) out += glyph.bytes;
        }
        column += run;
    }
    // At the right margin the terminals differ in where the cursor stands.
    if (end >= columns_) at_.reset();
    else at_ = Position{row, end};
}

void TerminalPainter::Reset(std::string& out)
{
    out += capabilities_.reset_attributes;
    // Most descriptions' sgr0 leaves the alternate set as well; a terminal
    // drawing nothing through it never has it on.
    const std::string& leave = capabilities_.leave_alternate;
    if (capabilities_.glyphs.line_drawing.empty() ||
        (!leave.empty() && capabilities_.reset_attributes.find(leave) != std::string::npos))
        alternate_ = false;
}

void TerminalPainter::SetAlternate(std::string& out, bool alternate)
{
    if (alternate_ == alternate) return;
    out += alternate ? capabilities_.enter_alternate : capabilities_.leave_alternate;
    alternate_ = alternate;
}

void TerminalPainter::MoveTo(std::string& out, int row, int column)
{
    // PaintSpan keeps at_ up to date as well, so a span that starts where the last one ended needs
    // no move.
    if (at_ == Position{row, column}) return;
    out += capabilities_.move_to(row, column);
    at_ = Position{row, column};
}

void TerminalPainter::SetRendition(std::string& out, const Rendition& wanted)
{
    if (pen_ == wanted) return;
    // Attributes are taken away only by a full reset, which loses the colours too, so drops makes
    // everything wanted count as new: going from bold 4 on 1 to plain 4 on 1 sends "0;31;44". An
    // empty pen_ sets drops, and the tests below then do not read it.
    const bool drops = !pen_ || (pen_->bold && !wanted.bold) || (pen_->blink && !wanted.blink) ||
                       (pen_->reverse && !wanted.reverse);
    const bool coloured = depth_ != ColourDepth::Monochrome;
    const bool new_foreground = coloured && (drops || pen_->foreground != wanted.foreground);
    const bool new_background = coloured && (drops || pen_->background != wanted.background);
    const bool add_bold = wanted.bold && (drops || !pen_->bold);
    const bool add_blink = wanted.blink && (drops || !pen_->blink);
    const bool add_reverse = wanted.reverse && (drops || !pen_->reverse);
    pen_ = wanted;

    if (capabilities_.combined_sgr) {
        std::string parameters;
        const auto add = [&parameters](const std::string& parameter) {
            if (!parameters.empty()) parameters += ';';
            parameters += parameter;
        };
        if (drops) add("0");
        if (add_bold) add("1");
        if (add_blink) add("5");
        if (add_reverse) add("7");
        if (new_foreground) {
            if (depth_ == ColourDepth::Direct) add(RgbParameters(38, VgaRgb(wanted.foreground)));
            else {
                const int index = AnsiIndex(wanted.foreground);
                // Bright colours have a range of their own: DOS 12 is index 9 and gives 91.
                add(std::to_string(index < 8 ? 30 + index : 90 + index - 8));
            }
        }
        if (new_background) {
            if (depth_ == ColourDepth::Direct) add(RgbParameters(48, VgaRgb(wanted.background)));
            else {
                const int index = AnsiIndex(wanted.background);
                add(std::to_string(index < 8 ? 40 + index : 100 + index - 8));
            }
        }
        // The list is not empty, which would count as a reset: some field differs, and in
        // monochrome, where the colours stay 7 on 0, it is an attribute.
        out += "\x1b[" + parameters + "m";
        return;
    }
    // Has to come first, since it would wipe out the attributes and colours set below.
    if (drops) Reset(out);
    if (add_bold) out += capabilities_.bold;
    if (add_blink) out += capabilities_.blink;
    if (add_reverse) out += capabilities_.reverse;
    if (new_foreground && capabilities_.set_foreground) out += capabilities_.set_foreground(AnsiIndex(wanted.foreground));
    if (new_background && capabilities_.set_background) out += capabilities_.set_background(AnsiIndex(wanted.background));
}

}  // namespace wortfix
