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
    std::chrono::steady_clock::time_point now{std::chrono::hours{1}};
    Mouse mouse{input, [this] { return now; }};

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
    terminal.PushMouse(0, 12, 45);
    terminal.PushMouse(2, 12, 45);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Esc);
}

// A click arrives as a press and, a little later, a release. The press acts
// once; the screen that the click led to must not see it as a second Enter.
TEST_F(MouseTest, AClickActsOnceThoughTheReleaseComesLater)
{
    for (const int button : {1, 2}) {
        terminal.PushMouse(button, 10, 40);
        EXPECT_EQ(mouse.ReadKeyOrMouse(), button == 1 ? Keys::Enter : Keys::Esc) << button;
        now += std::chrono::milliseconds{4};
        terminal.PushText("a");  // the next screen reads while the button is still down
        EXPECT_EQ(mouse.ReadKeyOrMouse(), "a") << button;
        now += std::chrono::milliseconds{4};
        terminal.PushMouse(0, 10, 40);
        terminal.PushText("b");
        EXPECT_EQ(mouse.ReadKeyOrMouse(), "b") << button;
        now += std::chrono::milliseconds{50};
    }
    // A new click after the release acts again.
    terminal.PushMouse(1, 10, 40);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
}

// Held down, the button repeats like a held key: after the repeat delay, then
// at the repeat interval.
TEST_F(MouseTest, AHeldButtonRepeatsAfterTheRepeatDelay)
{
    terminal.PushMouse(1, 10, 40);
    const auto pressed = now;
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    // Every wait of the mouse passes 20 ms in which the button stays down.
    terminal.on_idle = [this](HeadlessTerminal& t) {
        now += std::chrono::milliseconds{20};
        t.PushMouse(1, 10, 40);
    };
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    EXPECT_GE(now - pressed, Mouse::RepeatDelay);
    EXPECT_LT(now - pressed, Mouse::RepeatDelay + std::chrono::milliseconds{40});
    const auto first_repeat = now;
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    EXPECT_GE(now - first_repeat, Mouse::RepeatInterval);
    EXPECT_LT(now - first_repeat, Mouse::RepeatInterval + std::chrono::milliseconds{40});
}

// While a keyboard-only wait reads the input, nobody watches the mouse. A
// release and a new press in that spell are a new click: it acts.
TEST_F(MouseTest, AClickDuringAnUnwatchedSpellActs)
{
    terminal.PushMouse(1, 10, 40);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    terminal.PushMouse(0, 10, 40);
    terminal.PushMouse(1, 10, 40);
    terminal.PushText("a");
    EXPECT_EQ(input.WaitKey(), "a");
    now += std::chrono::seconds{3};
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
}

// A press held down through such a spell is the press that was answered:
// it does not act again when the mouse is watched anew (each Esc that left a
// feature for its menu would choose the entry again), and it repeats only
// once it has been held for the repeat delay while watched.
TEST_F(MouseTest, APressHeldThroughAnUnwatchedSpellDoesNotActAgainAtOnce)
{
    terminal.PushMouse(1, 10, 40);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    terminal.PushText("a");
    EXPECT_EQ(input.WaitKey(), "a");
    now += std::chrono::seconds{3};
    const auto watched = now;
    terminal.on_idle = [this, watched](HeadlessTerminal& t) {
        now += std::chrono::milliseconds{20};
        if (now - watched == std::chrono::milliseconds{100}) t.PushText("b");
        else t.PushMouse(1, 10, 40);  // still down, no new press
    };
    EXPECT_EQ(mouse.ReadKeyOrMouse(), "b");
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Enter);
    EXPECT_GE(now - watched, Mouse::RepeatDelay);
    EXPECT_LT(now - watched, Mouse::RepeatDelay + std::chrono::milliseconds{40});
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

// While a button is held it wins over motion: a drag moves nothing, neither
// while the button is down nor once it is let go at the new place.
TEST_F(MouseTest, MotionWithAButtonHeldGivesNoCursorKey)
{
    for (const int button : {1, 2}) {
        terminal.PushMouse(button, 10, 40);
        EXPECT_EQ(mouse.ReadKeyOrMouse(), button == 1 ? Keys::Enter : Keys::Esc) << button;
        terminal.PushMouse(button, 11, 40);
        terminal.PushMouse(button, 13, 44);
        terminal.PushText("a");
        EXPECT_EQ(mouse.ReadKeyOrMouse(), "a") << button;
        terminal.PushMouse(0, 13, 44);
        terminal.PushText("b");
        EXPECT_EQ(mouse.ReadKeyOrMouse(), "b") << button;
        terminal.PushMouse(0, 14, 44);  // motion after the release counts again
        EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Down) << button;
        terminal.PushMouse(0, 10, 40);
        input.Pump(std::chrono::milliseconds{0});
    }
}

// Until the terminal has reported the mouse, its place is unknown: the first
// report anywhere sets the start and is no movement; its buttons still act.
TEST(MouseBeforeTheFirstReport, TheFirstReportOnlySetsThePosition)
{
    HeadlessTerminal terminal;
    RecordingSpeaker speaker;
    Console console{terminal, speaker};
    InputQueue input{console};
    Mouse mouse{input};
    terminal.PushMouse(0, 18, 60);
    terminal.PushText("a");
    EXPECT_EQ(mouse.ReadKeyOrMouse(), "a");
    terminal.PushMouse(0, 17, 60);
    EXPECT_EQ(mouse.ReadKeyOrMouse(), Keys::Up);

    InputQueue fresh{console};
    Mouse first_click{fresh};
    terminal.PushMouse(1, 20, 70);
    EXPECT_EQ(first_click.ReadKeyOrMouse(), Keys::Enter);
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
