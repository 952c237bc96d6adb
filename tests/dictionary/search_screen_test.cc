/*
 * Checks that record numbers of different widths fit their fixed screen cells. Two tests compare
 * the formatting functions with tables of values. The third draws the code cell once in full, then
 * rewrites just its number and reads back the cell and the column beside it after each write.
 */
#include "dictionary/search_screen.hh"

#include <gtest/gtest.h>

#include "screen/screen.hh"
#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

TEST(CodeCell, ARecordNumberOfAnyWidthStaysWithinTheSevenColumns)
{
    // Four columns are kept for the number: 10001 also takes the slash, 123456 the second letter
    // and 7113100 all seven columns. Eight digits become stars instead of being cut.
    const struct {
        RecordNumber record;
        const char* text;
    } cases[] = {
        {104, "HA/ 104"},         {9999, "HA/9999"},          {10001, "HA10001"},
        {123456, "H123456"},      {7113100, "7113100"},       {12345678, "*******"},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeCellText('H', 'A', c.record), c.text) << c.record;
}

TEST(FittedField, ANumberWiderThanItsDigitsTakesTheBlanksOfItsFormatButNoMore)
{
    // Blanks count towards the width: in " #### " the value 12345 takes the trailing blank first,
    // 912345 takes both, and 1234567 becomes stars.
    const struct {
        const char* format;
        long long value;
        const char* text;
    } cases[] = {
        {" #### ", 104, "  104 "},       {" #### ", 9999, " 9999 "},          {" #### ", 12345, " 12345"},
        {" #### ", 912345, "912345"},    {" #### ", 1234567, "******"},        {" ####### ", 7113200, " 7113200 "},
        {" ####### ", 123456789, "123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFittedField(c.format, c.value), c.text) << c.value;
}

struct CodeNumberTest : ShellFixture {};

// The browser and the correction write only the number: a wide one takes
// the letters' columns and a narrow one after it brings them back; the
// status box's frame beside the cell is never written.
TEST_F(CodeNumberTest, WideAndNarrowNumbersInTurnKeepTheCellWhole)
{
    OpenSearchScreen(program);
    // WriteCodeNumber is passed no letters, so the state holds the same S and T as the first full
    // write.
    search.state.DatabaseLetter = 'S';
    search.state.SecondLetter = 'T';
    WriteCodeCell(program, 'S', 'T', 104, SearchScreenColours.lookup_status);
    const std::string frame = RowText(17, 70, 1);
    const struct {
        RecordNumber record;
        const char* text;
    } steps[] = {{9999, "ST/9999"}, {10000, "ST10000"}, {9998, "ST/9998"}, {654321, "S654321"},
                 {101, "ST/ 101"},  {1000001, "1000001"}, {12, "ST/  12"}};
    for (const auto& step : steps) {
        WriteCodeNumber(program, step.record, SearchScreenColours.lookup_status);
        EXPECT_EQ(RowText(17, 63, 7), step.text) << step.record;
        EXPECT_EQ(RowText(17, 70, 1), frame) << step.record;
    }
}

}  // namespace
}  // namespace wortfix
