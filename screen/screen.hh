// The 25x80 text screen as pure data: cells, cursor and current colours, with
// the text-output and direct cell operations every screen draws with. No I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/cell.hh"

namespace wortfix {

using CellGrid = std::array<Cell, ScreenRows * ScreenColumns>;

struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = true;

    friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Screen {
public:
    Screen();

    // Colours. A value of -1 leaves that colour as it is. Foreground 16-31
    // blinks; a background of 8-15 shows as 0-7.
    void SetColour(int foreground, int background = -1, int border = -1);
    void SetColourFromAttribute(std::uint8_t attribute);
    std::uint8_t CurrentAttribute() const;
    int Foreground() const { return foreground_; }
    int Background() const { return background_; }
    int BorderColour() const { return border_; }

    // Text output at the cursor, in the current attribute. Texts are CP437.
    void Locate(int row, int column);
    void PrintText(std::string_view text);
    void PrintLine(std::string_view text);
    // String fields "\  \" of width n, number fields of k "#" right-aligned;
    // other format characters print as they stand.
    void PrintField(std::string_view format, std::string_view value);
    void PrintField(std::string_view format, long long value);
    void ClearScreen();
    std::uint8_t CharAt(int row, int column) const;
    int CursorRow() const { return cursor_.row; }
    int CursorColumn() const { return cursor_.column; }
    void ShowCursor(bool visible);
    const CursorState& Cursor() const { return cursor_; }

    // Direct cell operations: explicit positions and attributes, cursor and
    // current colours untouched. Rectangles are clipped to the screen.
    void FillCells(int top, int left, int rows, int columns, std::uint8_t character, std::uint8_t attribute);
    void FillAttributes(int top, int left, int rows, int columns, std::uint8_t attribute);
    // Runs past column 80 continue on the next row; runs past the last cell stop there.
    std::string ReadCells(int row, int column, int count) const;
    void WriteCells(int row, int column, std::string_view cells);

    const Cell& At(int row, int column) const;
    const CellGrid& Cells() const { return cells_; }

private:
    static int Offset(int row, int column) { return (row - 1) * ScreenColumns + (column - 1); }
    void Put(std::uint8_t character);

    CellGrid cells_;
    CursorState cursor_;
    int foreground_ = 7;
    int background_ = 0;
    int border_ = 0;
};

// Formats a value by a PrintField format (exposed for tests and for callers
// that need the text without printing it).
std::string FormatField(std::string_view format, std::string_view value);
std::string FormatField(std::string_view format, long long value);
// A number that must stay within the columns of its format: as FormatField
// while it fits the '#'s; wider, right-aligned over the whole format, its
// blanks included; wider still, the format's width of '*'.
std::string FormatFittedField(std::string_view format, long long value);

}  // namespace wortfix
