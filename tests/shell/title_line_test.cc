#include "shell/title_line.hh"

#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

using TitleLineTest = ShellFixture;

TEST_F(TitleLineTest, DateTextUsesGermanMonthNamesAndEndsInColumn80)
{
    const struct {
        int day, month, year;
        std::string text;
        int column;
    } cases[] = {
        {23, 9, 1993, "23.September 1993", 64},
        {1, 5, 1994, "01.Mai 1994", 70},
        {5, 3, 1993, "05.März 1993", 69},
        {22, 12, 2026, "22.Dezember 2026", 65},
    };
    for (const auto& c : cases) {
        MakeDateText(shell, c.day, c.month, c.year);
        EXPECT_EQ(shell.DateText, Cp437(c.text));
        EXPECT_EQ(shell.DateColumn, c.column);
    }
}

TEST_F(TitleLineTest, MessageFieldIsAlways41CellsInTheMessageColours)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", std::string(41, ' ')},
        {std::string(43, 'x'), std::string(41, 'x')},
        {"kurz", "kurz" + std::string(37, ' ')},
    };
    for (const auto& c : cases) {
        console.screen.FillCells(1, 1, 1, 80, '#', 0x07);
        ShowMessage(program, c.text);
        EXPECT_EQ(RowText(1, 21, 41), c.shown);
        EXPECT_EQ(console.screen.At(1, 21).attribute, 0x7E);
        EXPECT_EQ(console.screen.At(1, 61).attribute, 0x7E);
        EXPECT_EQ(console.screen.At(1, 20), (Cell{'#', 0x07}));
        EXPECT_EQ(console.screen.At(1, 62), (Cell{'#', 0x07}));
    }
}

TEST_F(TitleLineTest, DrawTitleLinePaintsTheDesktopAndTheFixedItemsOnly)
{
    for (const std::string mode : {"F", "M"}) {
        UseMode(mode);
        console.screen.FillCells(1, 1, 25, 80, 'q', 0x4E);
        MakeDateText(shell, 23, 9, 1993);
        ShowMessage(program, "Nachricht");
        DrawTitleLine(program);
        const std::uint8_t desktop = mode == "F" ? 0x17 : 0x07;
        const std::uint8_t title = mode == "F" ? 0x71 : 0x70;
        for (int row = 2; row <= 24; ++row)
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(console.screen.At(row, column), (Cell{0xB2, desktop})) << mode << row << "," << column;
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(console.screen.At(25, column), (Cell{'q', 0x4E}));
        EXPECT_EQ(RowText(1, 1, 11), "WORTFIX 3.1");
        EXPECT_EQ(RowText(1, 15, 5), "Info:");
        EXPECT_EQ(RowText(1, 64, 17), "23.September 1993");
        EXPECT_EQ(console.screen.At(1, 1).attribute, title);
        EXPECT_EQ(console.screen.At(1, 80).attribute, title);
        EXPECT_EQ(RowText(1, 21, 9), "Nachricht");
        EXPECT_EQ(console.screen.At(1, 12), (Cell{'q', 0x4E}));
    }
}

}  // namespace
}  // namespace wortfix
