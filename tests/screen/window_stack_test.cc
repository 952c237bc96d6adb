/*
 * Drives a WindowStack over a headless terminal and a recording speaker and compares the screen
 * cell by cell. Opening a window saves the cells under it and its shadow, then draws it, in
 * growing steps if it explodes; closing puts the newest window's cells back, so windows come off
 * in reverse order. Saved rows are numbered from 1 across the open windows. The speaker spies use
 * the click of each step to look at the half-open window.
 */
#include "screen/window_stack.hh"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "base/codepage.hh"
#include "tests/support/headless_terminal.hh"
#include "tests/support/recording_speaker.hh"

namespace wortfix {
namespace {

using Rect = std::tuple<int, int, int, int>;  // top, left, height, width

struct WindowStackTest : ::testing::Test {
    // The console is built from the terminal and the speaker, and the window stack from the
    // console, so these members must keep this order: they are constructed from top to bottom.
    HeadlessTerminal terminal;
    RecordingSpeaker speaker;
    Console console{terminal, speaker, ConsoleSettings{true, std::chrono::milliseconds{0}, {}}};
    WindowStack windows{console};

    void SetUp() override
    {
        windows.InitWindows(20);
        // A patterned screen, so that every restored cell is checked for real.
        for (int row = 1; row <= ScreenRows; ++row)
            for (int column = 1; column <= ScreenColumns; ++column) {
                // Neighbouring cells differ in letter and foreground, so a cell restored one place
                // off is noticed. The letters A to Z also cannot be taken for frame characters by
                // FrameIn.
                console.screen().SetColour((row + column) % 16, row % 8);
                console.screen().Locate(row, column);
                console.screen().PrintText(std::string(1, static_cast<char>('A' + (row * 7 + column) % 26)));
            }
    }

    // The double-line frame visible in a presented grid, from its corners.
    static std::optional<Rect> FrameIn(const CellGrid& grid)
    {
        for (int row = 1; row <= ScreenRows; ++row)
            for (int column = 1; column <= ScreenColumns; ++column) {
                if (grid[static_cast<std::size_t>((row - 1) * 80 + column - 1)].character != 0xC9) continue;
                // Columns count from 1 and the grid from 0, so the index with `right` looks at the
                // column after it. Both walks stop on the last line character before the far
                // corner, and + 2 takes in both ends: with the corner at column 40 and the line
                // reaching 46, the width is 46 - 40 + 2 = 8.
                int right = column;
                while (right < ScreenColumns && grid[static_cast<std::size_t>((row - 1) * 80 + right)].character == 0xCD) ++right;
                int bottom = row;
                while (bottom < ScreenRows && grid[static_cast<std::size_t>(bottom * 80 + column - 1)].character == 0xBA) ++bottom;
                return Rect{row, column, bottom - row + 2, right - column + 2};
            }
        return std::nullopt;
    }
};

TEST_F(WindowStackTest, ExplodingWindowGrowsThroughTheWorkedFramesWithRisingClicks)
{
    const CellGrid before = console.screen().Cells();
    windows.OpenWindow({.top = 6, .left = 25, .height = 9, .width = 38, .frame = 2, .attribute = 0x5F, .shadow = 4, .explode = true, .sound = true});
    EXPECT_EQ(terminal.presents, 5);
    std::vector<double> clicks;
    for (const auto& tone : speaker.tones) {
        clicks.push_back(tone.frequency);
        EXPECT_DOUBLE_EQ(tone.ticks, 0.3);
    }
    // The pitch rises by 280 while the height grows by two rows a step; the last step only widens
    // the window and repeats 4200.
    EXPECT_EQ(clicks, (std::vector<double>{3360, 3640, 3920, 4200, 4200}));

    const Screen& screen = console.screen();
    EXPECT_EQ(screen.CharAt(6, 25), 0xC9);
    EXPECT_EQ(screen.CharAt(6, 62), 0xBB);
    EXPECT_EQ(screen.CharAt(14, 25), 0xC8);
    EXPECT_EQ(screen.CharAt(14, 62), 0xBC);
    // The window covers rows 6 to 14 and columns 25 to 62. Its shadow starts one row lower and two
    // columns further right, and changes the attribute alone, so the characters beneath still
    // show.
    for (int row = 7; row <= 15; ++row)
        for (int column : {63, 64}) {
            EXPECT_EQ(screen.At(row, column).attribute, 0x08) << row << "," << column;
            EXPECT_EQ(screen.CharAt(row, column), before[static_cast<std::size_t>((row - 1) * 80 + column - 1)].character);
        }
    for (int column = 27; column <= 64; ++column) EXPECT_EQ(screen.At(15, column).attribute, 0x08);
    EXPECT_NE(screen.At(15, 26).attribute, 0x08);
    EXPECT_NE(screen.At(6, 63).attribute, 0x08);

    // The record holds the saved area, not the window: 9 + 1 rows and 38 + 2 columns take in the
    // shadow.
    const WindowRecord& record = windows.Record(1);
    EXPECT_EQ(std::tuple(record.top, record.left, record.height, record.width, record.first_save_index),
              std::tuple(6, 25, 10, 40, 1));
}

TEST_F(WindowStackTest, AnimationFramesAreTheWorkedSequence)
{
    std::vector<Rect> frames;
    struct Spy : Speaker {
        Console* console = nullptr;
        std::vector<Rect>* frames = nullptr;
        void Tone(double, double) override
        {
            // Called right after each frame is drawn, before it is presented.
            if (auto frame = WindowStackTest::FrameIn(console->screen().Cells())) frames->push_back(*frame);
        }
        void Drain() override {}
    } spy;
    spy.frames = &frames;
    Console spying{terminal, spy, ConsoleSettings{true, std::chrono::milliseconds{0}, {}}};
    // The console needs the spy to be built, so the spy learns of the console only afterwards.
    // This must happen before OpenWindow, because Tone dereferences the pointer at the first
    // click.
    spy.console = &spying;
    WindowStack stack{spying};
    stack.InitWindows(20);
    stack.OpenWindow({.top = 6, .left = 25, .height = 9, .width = 38, .frame = 2, .attribute = 0x5F, .shadow = 4, .explode = true, .sound = true});
    // Each frame keeps the centre of the finished window, row 10 and between columns 43 and 44.
    // Heights grow by 2 and widths by 8 until the height of 9 is reached; the last step goes from
    // 32 to the full 38 columns.
    EXPECT_EQ(frames, (std::vector<Rect>{{9, 40, 3, 8}, {8, 36, 5, 16}, {7, 32, 7, 24}, {6, 28, 9, 32}, {6, 25, 9, 38}}));
}

TEST_F(WindowStackTest, EvenHeightStartsWithAnInvisibleTwoRowFrame)
{
    std::vector<int> heights;
    struct HeightSpy : Speaker {
        Console* console = nullptr;
        std::vector<int>* heights = nullptr;
        void Tone(double, double) override
        {
            auto frame = WindowStackTest::FrameIn(console->screen().Cells());
            // A click without a visible frame is recorded as 0 instead of being left out, so an
            // entry's index is the number of its step. The first step of this window has two rows
            // and shows no frame, the next has four.
            heights->push_back(frame ? std::get<2>(*frame) : 0);
        }
        void Drain() override {}
    } spy;
    spy.heights = &heights;
    Console spying{terminal, spy, ConsoleSettings{true, std::chrono::milliseconds{0}, {}}};
    spy.console = &spying;
    WindowStack stack{spying};
    stack.InitWindows(0);
    // A limit of 0 passed to InitWindows gives 15 windows.
    EXPECT_EQ(stack.MaxWindows(), 15);
    stack.OpenWindow({.top = 5, .left = 10, .height = 8, .width = 20, .frame = 2, .attribute = 0x70, .shadow = 4, .explode = true, .sound = true});
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(heights[1], 4);
}

TEST_F(WindowStackTest, CloseRestoresEveryCellOfNestedWindowsIncludingShadows)
{
    const CellGrid original = console.screen().Cells();
    windows.OpenWindow({.top = 6, .left = 20, .height = 8, .width = 43, .frame = 11, .attribute = 0x17, .shadow = 4, .explode = true});
    const CellGrid with_one = console.screen().Cells();
    // This window covers part of the first one and of its shadow, so the cells it saves include
    // them. Closing it must lead back to with_one, not to the bare pattern.
    windows.OpenWindow({.top = 10, .left = 25, .height = 9, .width = 38, .frame = 2, .attribute = 0x4F, .shadow = 4});
    windows.OpenWindow({.top = 3, .left = 5, .height = 5, .width = 10, .frame = 1, .attribute = 0x70, .interior = 0x71, .shadow = 2});
    EXPECT_EQ(windows.OpenCount(), 3);
    // Saved rows follow one another: the first window takes 8 rows and 1 for its shadow, so the
    // second starts at 10, and its 9 + 1 rows put the third at 20.
    EXPECT_EQ(windows.Record(2).first_save_index, 1 + 9);
    EXPECT_EQ(windows.Record(3).first_save_index, 1 + 9 + 10);
    windows.CloseWindow();
    windows.CloseWindow();
    EXPECT_EQ(console.screen().Cells(), with_one);
    windows.CloseWindow();
    EXPECT_EQ(console.screen().Cells(), original);
    windows.CloseWindow();  // none open: no effect
    EXPECT_EQ(windows.OpenCount(), 0);
    EXPECT_EQ(console.screen().Cells(), original);
}

TEST_F(WindowStackTest, ShadowStylesWriteExactlyTheirCellsAndSaveTheirArea)
{
    constexpr int Top = 5, Left = 10, Height = 6, Width = 20;
    const auto inside = [](int row, int column, int top, int left, int rows, int columns) {
        return row >= top && row < top + rows && column >= left && column < left + columns;
    };
    // Indexed by shadow style. Styles 1 and 3 fall to the left, so their area starts two columns
    // earlier, at column 8; 2 and 4 fall to the right. Each of these four saves 7 rows and 22
    // columns instead of 6 and 20.
    const Rect saved_areas[] = {{Top, Left, Height, Width},
                                {Top, Left - 2, Height + 1, Width + 2},
                                {Top, Left, Height + 1, Width + 2},
                                {Top, Left - 2, Height + 1, Width + 2},
                                {Top, Left, Height + 1, Width + 2}};
    for (int style = 0; style <= 4; ++style) {
        const CellGrid original = console.screen().Cells();
        windows.OpenWindow({.top = Top, .left = Left, .height = Height, .width = Width, .frame = 0, .attribute = 0x70, .interior = 0x1E, .shadow = style});
        for (int row = 1; row <= ScreenRows; ++row)
            for (int column = 1; column <= ScreenColumns; ++column) {
                const Cell before = original[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
                const bool on_left = style == 1 || style == 3;
                const bool shadow =
                    style != 0 && (on_left ? inside(row, column, Top + 1, Left - 2, Height, 2) ||
                                                 inside(row, column, Top + Height, Left - 2, 1, Width)
                                           : inside(row, column, Top + 1, Left + Width, Height, 2) ||
                                                 inside(row, column, Top + Height, Left + 2, 1, Width));
                // The window goes before the shadow, and all other cells must be untouched. Styles
                // 1 and 2 paint black blanks, 3 and 4 keep the character and change its attribute
                // to 0x08.
                Cell expected = before;
                if (inside(row, column, Top, Left, Height, Width)) {
                    const bool border =
                        row == Top || row == Top + Height - 1 || column == Left || column == Left + Width - 1;
                    expected = Cell{' ', static_cast<std::uint8_t>(border ? 0x70 : 0x1E)};
                } else if (shadow) {
                    expected = style <= 2 ? Cell{' ', 0x00} : Cell{before.character, 0x08};
                }
                // ASSERT stops at the first wrong cell instead of reporting a whole screen of
                // them.
                ASSERT_EQ(console.screen().At(row, column), expected)
                    << "style " << style << " at " << row << "," << column;
            }
        const WindowRecord& record = windows.Record(1);
        EXPECT_EQ(Rect(record.top, record.left, record.height, record.width), saved_areas[style]) << style;
        windows.CloseWindow();
        EXPECT_EQ(console.screen().Cells(), original) << style;
    }
}

TEST_F(WindowStackTest, RefusesSmallWindowsSilentlyAndBeepsWhenFull)
{
    const CellGrid original = console.screen().Cells();
    // Three rows are too few and three columns too narrow; a height of 4, used in the loop below,
    // is accepted.
    windows.OpenWindow({.top = 5, .left = 5, .height = 3, .width = 20, .frame = 2, .attribute = 0x70, .shadow = 4, .explode = true, .sound = true});
    windows.OpenWindow({.top = 5, .left = 5, .height = 10, .width = 3, .frame = 2, .attribute = 0x70, .shadow = 4, .explode = true, .sound = true});
    EXPECT_EQ(windows.OpenCount(), 0);
    EXPECT_EQ(console.screen().Cells(), original);
    EXPECT_EQ(terminal.bells, 0);

    // SetUp allowed 20 windows, so this loop uses up the limit. The windows overlap, and only
    // closing them in exact reverse order brings the pattern back.
    for (int i = 0; i < 20; ++i) windows.OpenWindow({.top = 2 + i % 10, .left = 2 + i, .height = 4, .width = 10, .frame = 2, .attribute = 0x70, .shadow = 4});
    EXPECT_EQ(windows.OpenCount(), 20);
    const CellGrid full = console.screen().Cells();
    windows.OpenWindow({.top = 5, .left = 5, .height = 6, .width = 20, .frame = 2, .attribute = 0x4F, .shadow = 4});
    EXPECT_EQ(windows.OpenCount(), 20);
    EXPECT_EQ(terminal.bells, 1);
    EXPECT_EQ(console.screen().Cells(), full);
    for (int i = 0; i < 20; ++i) windows.CloseWindow();
    EXPECT_EQ(console.screen().Cells(), original);
}

TEST_F(WindowStackTest, FrameStylesUseTheirCharacters)
{
    // Top left, top, top right, sides, bottom left, bottom, bottom right.
    const std::string styles[] = {
        "       ", "┌─┐│└─┘", "╔═╗║╚═╝", "╒═╕│╘═╛", "╓─╖║╙─╜", "┬─┬│└─┘", "╦═╦║╚═╝",
        "╥─╥║╚═╝", "╤═╤│└─┘", " ─   ─ ", " ═   ═ ", "█▀███▄█", "▓▓▓▓▓▓▓", "███████",
    };
    // The boxes are drawn over one another without clearing, so blank parts must really be
    // written: style 9 has to wipe out the sides left by style 8. The box covers rows 4 to 8 and
    // columns 10 to 21; column 15 samples its top and bottom lines.
    for (int style = 0; style <= 13; ++style) {
        const std::string chars = Cp437(styles[style]);
        ASSERT_EQ(chars.size(), 7u);
        windows.DrawBox(4, 10, 5, 12, style, 0, 0x17, 0x1E);
        const Screen& s = console.screen();
        const auto at = [&](int row, int column) { return static_cast<char>(s.CharAt(row, column)); };
        EXPECT_EQ((std::string{at(4, 10), at(4, 15), at(4, 21), at(6, 10), at(8, 10), at(8, 15), at(8, 21)}), chars)
            << style;
        // One character serves both sides, so the right side is held against the same entry as the
        // left.
        EXPECT_EQ(at(6, 21), chars[3]) << style;
        EXPECT_EQ(s.At(6, 15), (Cell{' ', 0x1E})) << style;
        EXPECT_EQ(s.At(4, 10).attribute, 0x17) << style;
        EXPECT_EQ(s.At(7, 21).attribute, 0x17) << style;
    }
    EXPECT_FALSE(console.screen().Cursor().visible);
}

}  // namespace
}  // namespace wortfix
