// Renders a region of the screen model as text for golden comparisons: the
// characters as UTF-8 lines, and a colour map with one letter per cell and a
// legend of the attributes the letters stand for.
#pragma once

#include <string>
#include <string_view>

#include "screen/screen.hh"

namespace wortfix {

struct ScreenRect {
    int top = 1;
    int left = 1;
    int rows = ScreenRows;
    int columns = ScreenColumns;
};

// One line per row, each ending in '\n'; every cell shows its CP437 glyph.
std::string ScreenText(const CellGrid& grid, ScreenRect rect);

// One line per row: the letter of each cell's attribute, letters given in the
// order the attributes first appear (row by row), then a last line
// "a=1E b=70 ..." naming them.
std::string ScreenColours(const CellGrid& grid, ScreenRect rect);

struct ScreenDumpText {
    std::string text;
    std::string colours;
};
ScreenDumpText ScreenDump(const CellGrid& grid, ScreenRect rect);

// A golden picture written as a raw string that opens with a line break
// (R"(<newline>...)"): the block without that first line break.
std::string TextBlock(std::string_view block);

}  // namespace wortfix
