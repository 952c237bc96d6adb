// The bytes the painter writes: every cell once at the start, the picture
// centred with the border around it, then only changed cells with one SGR
// per colour change.
#include "screen/platform/terminal_painter.hh"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.hh"

namespace wortfix {
namespace {

TerminalCapabilities XtermLike()
{
    TerminalCapabilities capabilities;
    capabilities.move_to = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    capabilities.reset_attributes = "\x1b[m";
    capabilities.hide_cursor = "\x1b[?25l";
    capabilities.show_cursor = "\x1b[?25h";
    capabilities.combined_sgr = true;
    capabilities.repeat = true;
    return capabilities;
}

CellGrid Filled(char character, std::uint8_t attribute)
{
    CellGrid cells;
    cells.fill(Cell{static_cast<std::uint8_t>(character), attribute});
    return cells;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

const CursorState Hidden{1, 1, false};

TEST(TerminalPainter, FirstPaintWritesEachRowOnceAndRepeatsRuns)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(25, 80);
    const std::string bytes = painter.Paint(Filled('x', 0x17), Hidden, 1);
    EXPECT_EQ(Count(bytes, "x\x1b[79b"), 25u) << "one character and one repeat per row";
    EXPECT_EQ(Count(bytes, "\x1b[0;37;44m"), 1u) << "one SGR for the whole screen";
    EXPECT_EQ(painter.Paint(Filled('x', 0x17), Hidden, 1), "") << "nothing changed, nothing written";
}

TEST(TerminalPainter, WithoutRepeatEveryCellIsWrittenOnce)
{
    TerminalCapabilities capabilities = XtermLike();
    capabilities.repeat = false;
    TerminalPainter painter(capabilities, ColourDepth::Sixteen);
    painter.Resize(40, 120);
    const std::string bytes = painter.Paint(Filled('x', 0x17), Hidden, 1);
    EXPECT_EQ(Count(bytes, "x"), 80u * 25u);
    EXPECT_EQ(Count(bytes, " "), 120u * 40u - 80u * 25u) << "the border, each cell once";
}

TEST(TerminalPainter, CentresThePictureAndPaintsTheBorderAround)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(40, 120);
    EXPECT_EQ(painter.Top(), 7);
    EXPECT_EQ(painter.Left(), 20);
    CellGrid cells = Filled(' ', 0x07);
    cells[0] = Cell{'A', 0x1E};
    const std::string first = painter.Paint(cells, Hidden, 1);
    // Row 8 of the terminal: 20 border blanks, then the picture's first cell.
    EXPECT_NE(first.find("\x1b[8;1H \x1b[19b\x1b[93mA"), std::string::npos) << first;

    cells[0] = Cell{'B', 0x1E};
    EXPECT_EQ(painter.Paint(cells, Hidden, 1), "\x1b[8;21H\x1b[93mB") << "only the foreground changes";
    const std::string border = painter.Paint(cells, Hidden, 4);
    EXPECT_EQ(Count(border, "\x1b[37;41m"), 1u) << "a new border colour repaints only the border";
    EXPECT_EQ(border.find('B'), std::string::npos);
}

TEST(TerminalPainter, BarMoveWritesOnlyItsCellsWithOneSgrEach)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(25, 80);
    CellGrid cells = Filled(' ', 0x71);
    (void)painter.Paint(cells, Hidden, 1);
    for (int column = 22; column < 30; ++column) cells[6 * 80 + column] = Cell{'x', 0x4F};
    EXPECT_EQ(painter.Paint(cells, Hidden, 1), "\x1b[7;23H\x1b[97;41mx\x1b[7b");
}

// tmux and several terminals calling themselves xterm repeat only ASCII: a
// run of any other character is written out, and the bytes stay few.
TEST(TerminalPainter, RepeatsRunsOfPrintableAsciiOnly)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(25, 80);
    CellGrid cells = Filled(' ', 0x17);
    for (int column = 0; column < 10; ++column) cells[column] = Cell{0xB2, 0x17};          // ▓
    for (int column = 10; column < 20; ++column) cells[column] = Cell{0xCD, 0x17};         // ═
    for (int column = 20; column < 30; ++column) cells[column] = Cell{'-', 0x17};
    const std::string bytes = painter.Paint(cells, Hidden, 1);
    std::string shades, lines;
    for (int i = 0; i < 10; ++i) shades += "▓", lines += "═";
    EXPECT_NE(bytes.find(shades + lines + "-\x1b[9b \x1b[49b"), std::string::npos) << bytes;
}

// The picture's last row is empty: 24 lines show everything else.
TEST(TerminalPainter, In24LinesLeavesOutTheLastRow)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(24, 80);
    EXPECT_EQ(painter.Top(), 0);
    CellGrid cells = Filled('x', 0x17);
    EXPECT_EQ(painter.Paint(cells, Hidden, 1).find("\x1b[25;"), std::string::npos);
    cells[24 * 80] = Cell{'y', 0x17};
    cells[23 * 80 + 79] = Cell{'z', 0x17};
    EXPECT_EQ(painter.Paint(cells, CursorState{25, 1, true}, 1), "\x1b[24;80Hz\x1b[24;1H\x1b[?25h")
        << "the cursor on row 25 stays on the last line";
}

// An 8-bit terminal draws lines through its alternate set, switched on and
// off around them; its reset leaves the set as well.
TEST(TerminalPainter, LinesThroughTheAlternateSet)
{
    TerminalCapabilities capabilities = XtermLike();
    capabilities.reset_attributes = "\x1b[m\x0f";
    capabilities.glyphs = {TerminalCharset::Latin1, U"", "`afgjklmnqtuvwx", false};
    capabilities.enter_alternate = "\x0e";
    capabilities.leave_alternate = "\x0f";
    capabilities.enable_alternate = "\x1b(B\x1b)0";
    TerminalPainter painter(capabilities, ColourDepth::Sixteen);
    painter.Resize(25, 80);
    CellGrid cells = Filled(' ', 0x17);
    const std::string first = painter.Paint(cells, Hidden, 1);
    EXPECT_EQ(first.find("\x1b(B\x1b)0\x1b[m\x0f"), std::string("\x1b[?25l").size()) << "the set made ready, then the reset";
    EXPECT_EQ(first.find('\x0e'), std::string::npos);
    const std::string text = Cp437("╔══╗ä");
    for (std::size_t i = 0; i < text.size(); ++i) cells[i] = Cell{static_cast<std::uint8_t>(text[i]), 0x17};
    EXPECT_EQ(painter.Paint(cells, Hidden, 1), "\x1b[1;1H\x0elqqk\x0f\xE4");
}

TEST(TerminalPainter, DirectColourGivesTheVgaValues)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Direct);
    painter.Resize(25, 80);
    (void)painter.Paint(Filled(' ', 0x07), Hidden, 0);
    CellGrid cells = Filled(' ', 0x07);
    cells[0] = Cell{'M', 0x7E};  // the message line: yellow on light grey
    EXPECT_EQ(painter.Paint(cells, Hidden, 0), "\x1b[1;1H\x1b[38;2;255;255;85;48;2;170;170;170mM");
}

TEST(TerminalPainter, AttributesThatEndAreResetInTheSameSgr)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Eight);
    painter.Resize(25, 80);
    CellGrid cells = Filled(' ', 0x07);
    cells[0] = Cell{'a', 0x8E};  // blinking yellow: bold blinking brown
    cells[1] = Cell{'b', 0x06};
    const std::string bytes = painter.Paint(cells, Hidden, 0);
    EXPECT_NE(bytes.find("\x1b[0;1;5;33;40ma\x1b[0;33;40mb"), std::string::npos) << bytes;
}

TEST(TerminalPainter, WithoutCombinedSgrUsesTheSingleStrings)
{
    TerminalCapabilities capabilities = XtermLike();
    capabilities.combined_sgr = false;
    capabilities.set_foreground = [](int index) { return "<f" + std::to_string(index) + ">"; };
    capabilities.set_background = [](int index) { return "<b" + std::to_string(index) + ">"; };
    capabilities.bold = "<bold>";
    TerminalPainter painter(capabilities, ColourDepth::Direct);
    EXPECT_EQ(painter.Depth(), ColourDepth::Sixteen) << "RGB needs combined SGRs";
    painter.Resize(25, 80);
    CellGrid cells = Filled(' ', 0x07);
    cells[0] = Cell{'a', 0x1E};
    const std::string bytes = painter.Paint(cells, Hidden, 0);
    EXPECT_NE(bytes.find("\x1b[m\x1b[1;1H\x1b[m<f11><b4>a"), std::string::npos) << bytes;
}

TEST(TerminalPainter, LeavesTheScrollingLastCellAlone)
{
    TerminalCapabilities capabilities = XtermLike();
    capabilities.repeat = false;
    capabilities.last_cell_scrolls = true;
    TerminalPainter painter(capabilities, ColourDepth::Sixteen);
    painter.Resize(25, 80);
    EXPECT_EQ(Count(painter.Paint(Filled('x', 0x07), Hidden, 0), "x"), 80u * 25u - 1u);
}

TEST(TerminalPainter, ShowsTheCursorWhereTheProgramWantsIt)
{
    TerminalPainter painter(XtermLike(), ColourDepth::Sixteen);
    painter.Resize(27, 82);
    const std::string bytes = painter.Paint(Filled(' ', 0x07), CursorState{3, 5, true}, 0);
    EXPECT_NE(bytes.find("\x1b[4;6H\x1b[?25h"), std::string::npos) << bytes;
    EXPECT_EQ(painter.Paint(Filled(' ', 0x07), CursorState{3, 5, false}, 0), "\x1b[?25l");
}

}  // namespace
}  // namespace wortfix
