#include "screen/mouse.hh"

#include <gtest/gtest.h>

#include "tests/support/headless_terminal.hh"
#include "tests/support/recording_speaker.hh"

namespace wortfix {
namespace {

struct MouseTest : ::testing::Test {
    HeadlessTerminal terminal;
    RecordingSpeaker speaker;
    Console console{terminal, speaker};
    InputQueue input{console};
    Mouse mouse{input};

    // Puts the mouse at rest at (10, 40) before the call under test.
    void SetUp() override
    {
        terminal.PushMouse(0, 10, 40);
        input.Pump(std::chrono::milliseconds{0});
    }
};

TEST_F(MouseTest, MotionBecomesCursorKeysWithVerticalOverHorizontal)
{
    const struct {
        int row, column;
        KeyCode key;
    } cases[] = {
        {10, 39, Keys::Left}, {10, 42, Keys::Right}, {9, 40, Keys::Up},
        {11, 40, Keys::Down}, {9, 42, Keys::Up},     {11, 38, Keys::Down},
    };
    for (const auto& c : cases) {
        terminal.PushMouse(0, 10, 40);
        input.Pump(std::chrono::milliseconds{0});
        terminal.PushMouse(0, c.row, c.column);
        EXPECT_EQ(mouse.ReadKeyOrMouse(), c.key) << c.row << "," << c.column;
    }
}

TEST_F(MouseTest, ButtonsGiveEnterAndEscAndWinOverMotion)
{
    terminal.PushMouse(1, 12, 45);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    // Still held: Enter again on the next call, without any new report.
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    terminal.PushMouse(0, 12, 45);
    terminal.PushMouse(2, 12, 45);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Esc);
}

TEST_F(MouseTest, BothButtonsOrTheMiddleButtonGiveNothingSoAKeyComesThrough)
{
    for (const int buttons : {3, 4}) {
        terminal.PushMouse(buttons, 10, 40);
        terminal.PushText("a");
        EXPECT_EQ(mouse.ReadKeyOrMouse(), "a") << buttons;
    }
}

TEST_F(MouseTest, KeysArriveWhileTheMouseIsStill)
{
    terminal.PushKey(Keys::F(1));
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::F(1));
    EXPECT_EQ(mouse.MouseReset(), 2);
}

TEST(MouseWithoutReports, KeyboardWorksAlone)
{
    HeadlessTerminal terminal;
    RecordingSpeaker speaker;
    Console console{terminal, speaker};
    InputQueue input{console};
    Mouse mouse{input};
    EXPECT_EQ(mouse.MouseReset(), 0);
    terminal.PushText("x");
    EXPECT_EQ(mouse.ReadKeyOrMouse(), "x");
    EXPECT_THROW(mouse.ReadKeyOrMouse(), InputExhausted);
}

}  // namespace
}  // namespace wortfix
