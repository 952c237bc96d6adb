#include "screen/screen.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

struct ColourCase {
    int foreground;
    int background;
    std::uint8_t attribute;
};

TEST(ScreenColours, CurrentAttributeFollowsForegroundBackgroundAndBlink)
{
    const ColourCase cases[] = {
        {31, 5, 0xDF},  // blinking bright white on magenta
        {0, 11, 0x30},  // background 11 shows as cyan
        {14, 3, 0x3E},
        {16, 7, 0xF0},  // blinking black on light grey
        {7, 1, 0x17},
    };
    for (const auto& c : cases) {
        Screen screen;
        screen.SetColour(c.foreground, c.background);
        screen.Locate(3, 4);
        screen.PrintText("x");
        EXPECT_EQ(screen.At(3, 4).attribute, c.attribute) << c.foreground << "/" << c.background;
    }
}

TEST(ScreenColours, EitherColourMayBeSetAloneAndAttributesRoundTrip)
{
    Screen screen;
    screen.SetColour(30, 2);
    screen.SetColour(-1, 4);  // the blink of the foreground stays
    EXPECT_EQ(screen.CurrentAttribute(), 0xCE);
    for (const std::uint8_t attribute : {0x5F, 0x8E, 0x70, 0x08, 0xFF}) {
        screen.SetColourFromAttribute(attribute);
        screen.Locate(1, 1);
        screen.PrintText("a");
        EXPECT_EQ(screen.At(1, 1).attribute, attribute);
    }
}

TEST(ScreenText, PrintMovesTheCursorAndPrintLineStartsTheNextRow)
{
    Screen screen;
    screen.Locate(5, 10);
    screen.PrintText("abc");
    EXPECT_EQ(screen.CursorRow(), 5);
    EXPECT_EQ(screen.CursorColumn(), 13);
    screen.PrintLine("d");
    EXPECT_EQ(screen.CursorRow(), 6);
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CharAt(5, 13), 'd');
}

TEST(ScreenText, ClearScreenUsesTheCurrentAttributeAndHomesTheCursor)
{
    Screen screen;
    screen.SetColour(1, 7);
    screen.Locate(10, 10);
    screen.ClearScreen();
    for (const Cell& cell : screen.Cells()) EXPECT_EQ(cell, (Cell{' ', 0x71}));
    EXPECT_EQ(screen.CursorRow(), 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

struct FieldCase {
    std::string format;
    std::string value;
    std::string expected;
};

TEST(ScreenText, StringFieldsCutOrPadToTheirWidth)
{
    const std::string width27 = "\\" + std::string(25, ' ') + "\\";
    const FieldCase cases[] = {
        {width27, std::string(30, 'x'), std::string(27, 'x')},
        {width27, "abc", "abc" + std::string(24, ' ')},
        {"\\   \\", "", "     "},
        {" \\                 \\ ", "Haus", " Haus" + std::string(15, ' ') + " "},
        {"ohne Feld", "wert", "ohne Feld"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatField(c.format, c.value), c.expected) << c.format;
}

TEST(ScreenText, NumberFieldsAlignRightAndOverflowWithPercent)
{
    const struct {
        std::string format;
        long long value;
        std::string expected;
    } cases[] = {
        {"####", 7, "   7"},
        {"####", 12345, "%12345"},
        {" ## ", 5, "  5 "},
        {"#", 0, "0"},
        {"#######", 70123, "  70123"},
        {"####", -12, " -12"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatField(c.format, c.value), c.expected) << c.value;

    Screen screen;
    screen.Locate(17, 66);
    screen.PrintField("####", 101LL);
    EXPECT_EQ(screen.CharAt(17, 66), ' ');
    EXPECT_EQ(screen.CharAt(17, 69), '1');
}

TEST(ScreenCells, FillAttributesKeepsTheCharacters)
{
    Screen screen;
    screen.Locate(4, 1);
    screen.PrintText("Rathaus");
    screen.FillAttributes(4, 2, 1, 3, 0x08);
    EXPECT_EQ(screen.At(4, 1), (Cell{'R', 0x07}));
    EXPECT_EQ(screen.At(4, 2), (Cell{'a', 0x08}));
    EXPECT_EQ(screen.At(4, 4), (Cell{'h', 0x08}));
    EXPECT_EQ(screen.At(4, 5), (Cell{'a', 0x07}));
}

TEST(ScreenCells, FillCellsCoversExactlyTheRectangle)
{
    Screen screen;
    screen.FillCells(2, 3, 2, 4, 0xB2, 0x17);
    int filled = 0;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            if (screen.At(row, column) == Cell{0xB2, 0x17}) {
                ++filled;
                EXPECT_TRUE(row >= 2 && row <= 3 && column >= 3 && column <= 6);
            }
    EXPECT_EQ(filled, 8);
    screen.FillCells(5, 5, 0, 10, 'x', 0x70);  // no rows: nothing
    EXPECT_EQ(screen.CharAt(5, 5), ' ');
}

TEST(ScreenCells, ReadCellsThenWriteCellsRestoresAndRunsWrapToTheNextRow)
{
    Screen screen;
    screen.SetColour(14, 5);
    screen.Locate(3, 75);
    screen.PrintText("abcdefghij");  // wraps into row 4
    const std::string saved = screen.ReadCells(3, 75, 10);
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved[12], 'g');  // the seventh cell is row 4, column 1
    EXPECT_EQ(static_cast<std::uint8_t>(saved[13]), 0x5E);

    screen.FillCells(3, 1, 2, 80, 'Z', 0x4F);
    screen.WriteCells(3, 75, saved);
    EXPECT_EQ(screen.ReadCells(3, 75, 10), saved);
    EXPECT_EQ(screen.At(3, 74), (Cell{'Z', 0x4F}));
    EXPECT_EQ(screen.At(4, 5), (Cell{'Z', 0x4F}));
}

}  // namespace
}  // namespace wortfix
