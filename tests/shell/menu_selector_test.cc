/*
 * Calls MenuSelect directly on made-up menus and checks the box geometry, the bar's movement by
 * keys and mouse, the repainting and the restored screen. Fill writes the entries and their count
 * into shell.menu, Script queues the input, and MenuSelect leaves its result in
 * shell.menu.MenuChoice. Screens() has one screen for each script step, taken before that step's
 * input acts, so the effect of a step shows in the next screen.
 */
#include "shell/menu_selector.hh"

#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

struct MenuSelectorTest : ShellFixture {
    // Entries count from 1, and each is blank but for its own digit in the middle, so a shifted or
    // swapped entry shows up. For width 37 the digit of entry 1 is at index 18.
    void Fill(int width, int count)
    {
        for (int i = 1; i <= count; ++i) {
            std::string entry(static_cast<std::size_t>(width), ' ');
            entry[static_cast<std::size_t>(width / 2)] = static_cast<char>('0' + i);
            shell.menu.MenuItems[static_cast<std::size_t>(i)] = entry;
        }
        shell.menu.MenuCount = count;
        shell.menu.MenuColumn = 0;
    }
};

TEST_F(MenuSelectorTest, BoxGeometryFollowsEntryWidthAndCount)
{
    // The x values are the box's left edge and follow (78 - width) / 2, rounded down: width 37
    // gives 20, width 42 gives 18.
    const struct {
        int width, count, x;
    } cases[] = {{37, 6, 20}, {27, 3, 25}, {42, 7, 18}, {23, 2, 27}};
    for (const auto& c : cases) {
        Fill(c.width, c.count);
        // A screen full of 'x' makes the shadow testable: it must keep the 'x' and change only the
        // attribute to 08.
        console.screen().FillCells(1, 1, 25, 80, 'x', 0x17);
        Script({Key(Keys::Enter)});
        MenuSelect(program);
        const CellGrid& shown = Screens().back();
        // Last column of the box: two margin cells, the frame, the entry, the frame and two margin
        // cells make width + 6 columns, so width 37 spans 20 to 62.
        const int right = c.x + c.width + 5;
        EXPECT_EQ(CellOf(shown, 6, c.x + 2).character, 0xC9) << c.width;
        EXPECT_EQ(CellOf(shown, 6, c.x + c.width + 3).character, 0xBB) << c.width;
        EXPECT_EQ(CellOf(shown, c.count + 7, c.x + 2).character, 0xC8) << c.width;
        EXPECT_EQ(CellOf(shown, 6, c.x), (Cell{' ', 0x71})) << c.width;
        EXPECT_EQ(CellOf(shown, 6, right), (Cell{' ', 0x71})) << c.width;
        EXPECT_EQ(CellOf(shown, 7, c.x + 3 + c.width / 2).character, '1');
        EXPECT_EQ(CellOf(shown, 7, c.x + 3).attribute, 0x4F) << "bar on entry 1";
        EXPECT_EQ(CellOf(shown, 7, c.x + 2 + c.width).attribute, 0x4F);
        EXPECT_EQ(CellOf(shown, 7, c.x + 3 + c.width).attribute, 0x71) << "bar exactly as wide as the entry";
        // The side shadow is two columns wide, starts one row below the box's top and ends one row
        // below its bottom, rows 7 to 14 for six entries.
        for (int row = 7; row <= c.count + 8; ++row) {
            EXPECT_EQ(CellOf(shown, row, right + 1), (Cell{'x', 0x08})) << row;
            EXPECT_EQ(CellOf(shown, row, right + 2), (Cell{'x', 0x08})) << row;
        }
        // The bottom shadow is set in by two columns, so x + 1 still has the background colour.
        EXPECT_EQ(CellOf(shown, c.count + 8, c.x + 2).attribute, 0x08);
        EXPECT_EQ(CellOf(shown, c.count + 8, c.x + 1).attribute, 0x17);
        EXPECT_EQ(CellOf(shown, 6, right + 1).attribute, 0x17);
    }
}

TEST_F(MenuSelectorTest, BarWrapsAroundAndIgnoresOtherKeys)
{
    // The bar starts on 1. Up, Down, Down goes 6, 1, 2, and six Downs lead round to 1 again. In
    // the last case only Enter has an effect.
    const struct {
        std::vector<KeyCode> keys;
        int choice;
    } cases[] = {
        {{Keys::Up, Keys::Enter}, 6},
        {{Keys::Down, Keys::Down, Keys::Enter}, 3},
        {{Keys::Up, Keys::Down, Keys::Down, Keys::Enter}, 2},
        {{Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Down, Keys::Enter}, 1},
        {{Keys::Esc, Keys::F(1), OrdinaryKey('a'), Keys::Left, Keys::Enter}, 1},
    };
    for (const auto& c : cases) {
        Fill(37, 6);
        std::vector<Step> script;
        for (const KeyCode& key : c.keys) script.push_back(Key(key));
        Script(script);
        MenuSelect(program);
        EXPECT_EQ(shell.menu.MenuChoice, c.choice);
        EXPECT_EQ(shell.LastKey, Keys::Enter);
    }
}

TEST_F(MenuSelectorTest, IgnoredKeysChangeNothingAndAMoveRepaintsOnlyTwoEntries)
{
    Fill(37, 6);
    long changed_before_move = 0;
    // The fourth step reads the counter before it pushes Down, which keeps the cells of the first
    // drawing out of the difference checked below.
    Script({Key(Keys::Esc), Key(OrdinaryKey('q')), Key(Keys::F(1)),
            [&](HeadlessTerminal& t) {
                changed_before_move = t.changed_cells;
                t.PushKey(Keys::Down);
            },
            Key(Keys::Enter)});
    MenuSelect(program);
    const auto& screens = Screens();
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_EQ(screens[1], screens[2]);
    EXPECT_EQ(screens[2], screens[3]);
    // The move recolours entry 1 and entry 2: 2 x 37 cells reach the terminal.
    EXPECT_EQ(terminal.changed_cells - changed_before_move, 74);
    EXPECT_EQ(CellOf(screens[4], 8, 23).attribute, 0x4F);
    EXPECT_EQ(CellOf(screens[4], 7, 23).attribute, 0x71);
}

TEST_F(MenuSelectorTest, EnterRestoresTheScreenUnderTheBoxAndKeepsThePrompt)
{
    Fill(37, 6);
    console.screen().FillCells(2, 1, 23, 80, 0xB2, 0x17);
    // A copy, not a reference, because MenuSelect draws on the same grid.
    const CellGrid before = console.screen().Cells();
    Script({Key(Keys::Down), Key(Keys::Down), Key(Keys::Enter)});
    MenuSelect(program);
    EXPECT_EQ(shell.menu.MenuChoice, 3);
    const CellGrid& after = console.screen().Cells();
    for (int row = 2; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(CellOf(after, row, column), CellOf(before, row, column)) << row << "," << column;
    EXPECT_EQ(RowText(1, 21, 41), Cp437("Bitte mittels Cursor ein Programm wählen "));
}

TEST_F(MenuSelectorTest, MouseMovesTheBarAndTheLeftButtonChooses)
{
    // The rows count only as movement: row 12 is where entry 6 stands, yet the bar ends on 3, and
    // the click in row 14 chooses although it lies below the frame.
    Fill(37, 6);
    Script({[](HeadlessTerminal& t) { t.PushMouse(0, 12, 40); },
            [](HeadlessTerminal& t) { t.PushMouse(0, 13, 40); },
            [](HeadlessTerminal& t) { t.PushMouse(0, 14, 41); },
            [](HeadlessTerminal& t) {
                t.PushMouse(2, 14, 41);
                t.PushMouse(0, 14, 41);
            },
            [](HeadlessTerminal& t) { t.PushMouse(1, 14, 41); }});
    MenuSelect(program);
    // The first report only places the mouse; then two moves down (the last
    // one also sideways: vertical wins); the right button is ignored like Esc.
    EXPECT_EQ(shell.menu.MenuChoice, 3);
}

using MenuSelectorDeathTest = MenuSelectorTest;

TEST_F(MenuSelectorDeathTest, MoreThanEighteenEntriesIsAnErrorOfTheCaller)
{
#ifndef NDEBUG
    // With 18 entries the bottom frame is in row 18 + 7 = 25, the last of the screen; a nineteenth
    // would push it off.
    Fill(10, 19);
    EXPECT_DEATH(MenuSelect(program), "MenuCount");
#else
    GTEST_SKIP() << "assertions are compiled out";
#endif
}

}  // namespace
}  // namespace wortfix
