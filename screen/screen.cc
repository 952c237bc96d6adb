#include "screen/screen.hh"

#include <algorithm>
#include <cassert>

namespace wortfix {

Screen::Screen() { cells_.fill(Cell{' ', 0x07}); }

void Screen::SetColour(int foreground, int background, int border)
{
    assert(foreground <= 31 && background <= 15 && border <= 15);
    if (foreground >= 0) foreground_ = foreground;
    if (background >= 0) background_ = background;
    if (border >= 0) border_ = border;
}

void Screen::SetColourFromAttribute(std::uint8_t attribute)
{
    foreground_ = (attribute & 15) + (attribute & 0x80 ? 16 : 0);
    background_ = (attribute >> 4) & 7;
}

std::uint8_t Screen::CurrentAttribute() const { return MakeAttribute(foreground_, background_); }

void Screen::Locate(int row, int column)
{
    assert(row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns);
    cursor_.row = row;
    cursor_.column = column;
}

void Screen::Put(std::uint8_t character)
{
    // Past column 80 the text wraps to the next row; past row 25 it is dropped.
    if (cursor_.column > ScreenColumns) {
        cursor_.column = 1;
        ++cursor_.row;
    }
    if (cursor_.row >= 1 && cursor_.row <= ScreenRows)
        cells_[Offset(cursor_.row, cursor_.column)] = Cell{character, CurrentAttribute()};
    ++cursor_.column;
}

void Screen::PrintText(std::string_view text)
{
    for (const char c : text) Put(static_cast<std::uint8_t>(c));
    if (cursor_.column > ScreenColumns + 1) cursor_.column = ScreenColumns + 1;
}

void Screen::PrintLine(std::string_view text)
{
    PrintText(text);
    cursor_.column = 1;
    if (cursor_.row < ScreenRows) ++cursor_.row;
}

void Screen::PrintField(std::string_view format, std::string_view value) { PrintText(FormatField(format, value)); }
void Screen::PrintField(std::string_view format, long long value) { PrintText(FormatField(format, value)); }

void Screen::ClearScreen()
{
    cells_.fill(Cell{' ', CurrentAttribute()});
    cursor_.row = 1;
    cursor_.column = 1;
}

std::uint8_t Screen::CharAt(int row, int column) const { return At(row, column).character; }

const Cell& Screen::At(int row, int column) const
{
    assert(row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns);
    return cells_[Offset(row, column)];
}

void Screen::ShowCursor(bool visible) { cursor_.visible = visible; }

namespace {

struct Span {
    int first_row, last_row, first_column, last_column;
};

Span Clip(int top, int left, int rows, int columns)
{
    return Span{std::max(top, 1), std::min(top + rows - 1, ScreenRows), std::max(left, 1),
                std::min(left + columns - 1, ScreenColumns)};
}

}  // namespace

void Screen::FillCells(int top, int left, int rows, int columns, std::uint8_t character, std::uint8_t attribute)
{
    const Span span = Clip(top, left, rows, columns);
    for (int row = span.first_row; row <= span.last_row; ++row)
        for (int column = span.first_column; column <= span.last_column; ++column)
            cells_[Offset(row, column)] = Cell{character, attribute};
}

void Screen::FillAttributes(int top, int left, int rows, int columns, std::uint8_t attribute)
{
    const Span span = Clip(top, left, rows, columns);
    for (int row = span.first_row; row <= span.last_row; ++row)
        for (int column = span.first_column; column <= span.last_column; ++column)
            cells_[Offset(row, column)].attribute = attribute;
}

std::string Screen::ReadCells(int row, int column, int count) const
{
    std::string out;
    const int start = Offset(row, column);
    const int end = std::min(start + std::max(count, 0), static_cast<int>(cells_.size()));
    for (int i = std::max(start, 0); i < end; ++i) {
        out += static_cast<char>(cells_[i].character);
        out += static_cast<char>(cells_[i].attribute);
    }
    return out;
}

void Screen::WriteCells(int row, int column, std::string_view cells)
{
    int position = Offset(row, column);
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2, ++position) {
        if (position < 0) continue;
        if (position >= static_cast<int>(cells_.size())) break;
        cells_[position] = Cell{static_cast<std::uint8_t>(cells[i]), static_cast<std::uint8_t>(cells[i + 1])};
    }
}

std::string FormatField(std::string_view format, std::string_view value)
{
    const auto open = format.find('\\');
    const auto close = open == std::string_view::npos ? open : format.find('\\', open + 1);
    if (close == std::string_view::npos) return std::string(format);
    const std::size_t width = close - open + 1;
    std::string field(value.substr(0, width));
    field.resize(width, ' ');
    return std::string(format.substr(0, open)) + field + std::string(format.substr(close + 1));
}

std::string FormatField(std::string_view format, long long value)
{
    std::string out;
    bool printed = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '#' || printed) {
            out += format[i++];
            continue;
        }
        std::size_t width = 0;
        while (i < format.size() && format[i] == '#') {
            ++width;
            ++i;
        }
        std::string digits = std::to_string(value);
        if (digits.size() > width) out += '%' + digits;
        else out += std::string(width - digits.size(), ' ') + digits;
        printed = true;
    }
    return out;
}

std::string FormatFittedField(std::string_view format, long long value)
{
    const std::string digits = std::to_string(value);
    if (digits.size() <= static_cast<std::size_t>(std::count(format.begin(), format.end(), '#')))
        return FormatField(format, value);
    if (digits.size() <= format.size()) return std::string(format.size() - digits.size(), ' ') + digits;
    return std::string(format.size(), '*');
}

}  // namespace wortfix
