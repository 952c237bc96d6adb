#include "tests/support/screen_dump.hh"

#include <cstdio>
#include <map>

#include "base/codepage.hh"

namespace wortfix {
namespace {

const Cell& At(const CellGrid& grid, int row, int column)
{
    return grid[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

}  // namespace

std::string ScreenText(const CellGrid& grid, ScreenRect rect)
{
    std::string text;
    for (int row = rect.top; row < rect.top + rect.rows; ++row) {
        for (int column = rect.left; column < rect.left + rect.columns; ++column)
            AppendUtf8(text, Cp437ToUnicode(At(grid, row, column).character));
        text += '\n';
    }
    return text;
}

std::string ScreenColours(const CellGrid& grid, ScreenRect rect)
{
    std::map<std::uint8_t, char> letters;
    std::string legend;
    std::string map;
    for (int row = rect.top; row < rect.top + rect.rows; ++row) {
        for (int column = rect.left; column < rect.left + rect.columns; ++column) {
            const std::uint8_t attribute = At(grid, row, column).attribute;
            auto found = letters.find(attribute);
            if (found == letters.end()) {
                const char letter = static_cast<char>('a' + letters.size());
                found = letters.emplace(attribute, letter).first;
                char entry[8];
                std::snprintf(entry, sizeof entry, "%s%c=%02X", legend.empty() ? "" : " ", letter, attribute);
                legend += entry;
            }
            map += found->second;
        }
        map += '\n';
    }
    return map + legend + '\n';
}

ScreenDumpText ScreenDump(const CellGrid& grid, ScreenRect rect)
{
    return {ScreenText(grid, rect), ScreenColours(grid, rect)};
}

std::string TextBlock(std::string_view block)
{
    if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
    return std::string(block);
}

}  // namespace wortfix
