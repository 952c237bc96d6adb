/*
 * Checks the three parts of row 1: the date text and its column, the message field, and the title
 * line drawn with the desktop below it. MakeDateText only stores text and column in shell;
 * DrawTitleLine puts them on the screen, so it has to come later. ShowMessage writes its own
 * field. Known filler cells are laid down first, so that a cell written by mistake is noticed.
 */
#include "shell/title_line.hh"

#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

using TitleLineTest = ShellFixture;

TEST_F(TitleLineTest, DateTextUsesGermanMonthNamesAndEndsInColumn80)
{
    // The column is 81 minus the length in characters: 17 characters start in 64, 11 in 70.
    // "05.März 1993" has 12 characters but 13 bytes in UTF-8, so only the CP437 length gives 69.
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
    // Nothing, too much and too little: 43 characters are cut to 41, and "kurz" is filled up with
    // 37 blanks.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", std::string(41, ' ')},
        {std::string(43, 'x'), std::string(41, 'x')},
        {"kurz", "kurz" + std::string(37, ' ')},
    };
    for (const auto& c : cases) {
        // The '#' cells in columns 20 and 62 must survive on either side of the field, which
        // covers 21 to 61.
        console.screen().FillCells(1, 1, 1, 80, '#', 0x07);
        ShowMessage(program, c.text);
        EXPECT_EQ(RowText(1, 21, 41), c.shown);
        EXPECT_EQ(console.screen().At(1, 21).attribute, 0x7E);
        EXPECT_EQ(console.screen().At(1, 61).attribute, 0x7E);
        EXPECT_EQ(console.screen().At(1, 20), (Cell{'#', 0x07}));
        EXPECT_EQ(console.screen().At(1, 62), (Cell{'#', 0x07}));
    }
}

// Row 1 over a screen filled with 'q' in 4E: the title items in the title
// colours, the message field in the message colours, the gaps untouched.
constexpr ScreenRect TitleRow{.top = 1, .left = 1, .rows = 1, .columns = 80};
const std::string TitlePicture = TextBlock(R"(
WORTFIX 3.1qqqInfo:qNachricht                                qq23.September 1993
)");

TEST_F(TitleLineTest, DrawTitleLinePaintsTheDesktopAndTheFixedItemsOnly)
{
    const struct {
        std::string mode;
        std::uint8_t desktop;
        std::string title_colours;
    } cases[] = {
        {"F", 0x17, TextBlock(R"(
aaaaaaaaaaabbbaaaaabcccccccccccccccccccccccccccccccccccccccccbbaaaaaaaaaaaaaaaaa
a=71 b=4E c=7E
)")},
        {"M", 0x07, TextBlock(R"(
aaaaaaaaaaabbbaaaaabcccccccccccccccccccccccccccccccccccccccccbbaaaaaaaaaaaaaaaaa
a=70 b=4E c=7F
)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseMode(c.mode);
        console.screen().FillCells(1, 1, 25, 80, 'q', 0x4E);
        MakeDateText(shell, 23, 9, 1993);
        // Shown before DrawTitleLine on purpose: the text must still be there afterwards, so
        // drawing the title may not touch the field.
        ShowMessage(program, "Nachricht");
        DrawTitleLine(program);
        const ScreenDumpText title = ScreenDump(console.screen().Cells(), TitleRow);
        EXPECT_EQ(title.text, TitlePicture);
        EXPECT_EQ(title.colours, c.title_colours);
        for (int row = 2; row <= 24; ++row)
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(console.screen().At(row, column), (Cell{0xB2, c.desktop})) << row << "," << column;
        // Row 25 keeps the filler, so the desktop ends in row 24.
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(console.screen().At(25, column), (Cell{'q', 0x4E}));
    }
}

}  // namespace
}  // namespace wortfix
