// The main menu after the notice: its box, bar and shadow, the bar driven by
// keys and mouse, and the end of the program through its last entry.
#include <gtest/gtest.h>

#include "tests/e2e/wortfix_session.hh"

namespace wortfix::e2e {
namespace {

auto BarOn(int entry, const Look& look)
{
    return [entry, &look](const PtySession& s) { return HighlightedEntry(s, look) == entry; };
}

std::string BarText(int entry) { return "the bar on entry " + std::to_string(entry); }

struct MenuCase {
    const char* name;
    std::vector<std::string> arguments;
    Look look;
};

void PrintTo(const MenuCase& menu_case, std::ostream* out) { *out << menu_case.name; }

class MainMenuScreen : public testing::TestWithParam<MenuCase> {};

TEST_P(MainMenuScreen, ShowsTheBoxAndMovesTheBarWithTheCursorKeys)
{
    const Look& look = GetParam().look;
    WortfixSession session({.arguments = GetParam().arguments});
    ASSERT_TRUE(StartAtMainMenu(session, look));

    EXPECT_EQ(session.TextAt(1, 21, 41), MenuPrompt + " ");
    EXPECT_TRUE(Shows(session.CellAt(1, 21), look.message) && Shows(session.CellAt(1, 61), look.message));
    for (int entry = 1; entry <= MenuEntryCount; ++entry) {
        EXPECT_EQ(session.TextAt(6 + entry, 23, 37), MainMenuEntries[static_cast<std::size_t>(entry - 1)].text);
    }
    EXPECT_EQ(HighlightedEntry(session, look), 1);

    // The box in the menu colours, rows 6-13 and columns 20-62, with its
    // shadow two columns wide on the right and one row below, and the
    // desktop all around.
    EXPECT_EQ(Mismatches(session, 5, 18, 11, 49,
                         [&](int row, int column) -> std::optional<ExpectedCell> {
                             const bool in_box = row >= 6 && row <= 13 && column >= 20 && column <= 62;
                             const bool in_shadow = (row >= 7 && row <= 14 && (column == 63 || column == 64)) ||
                                                    (row == 14 && column >= 22 && column <= 64);
                             if (in_shadow) return ExpectedCell{"▓", ShadowColours.fg, ShadowColours.bg};
                             if (!in_box) return ExpectedCell{"▓", look.desktop.fg, look.desktop.bg};
                             if (row == 7 && column >= 23 && column <= 59) return ExpectedCell{"", look.bar.fg, look.bar.bg};
                             std::string text;
                             if (column <= 21 || column >= 61) {
                                 text = " ";
                             } else if (row == 6 || row == 13) {
                                 text = column == 22 ? (row == 6 ? "╔" : "╚") : column == 60 ? (row == 6 ? "╗" : "╝") : "═";
                             } else if (column == 22 || column == 60) {
                                 text = "║";
                             }
                             return ExpectedCell{text, look.menu.fg, look.menu.bg};
                         }),
              "")
        << session.Describe();

    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(BarOn(2, look), BarText(2)));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor(BarOn(1, look), BarText(1)));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor(BarOn(EndEntry, look), BarText(EndEntry) + " (up from the first)"));
    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(BarOn(1, look), BarText(1) + " (down from the last)"));
    EXPECT_EQ(session.TextAt(1, 21, 41), MenuPrompt + " ");
}

INSTANTIATE_TEST_SUITE_P(Modes, MainMenuScreen,
                         testing::Values(MenuCase{"Colour", {}, ColourLook}, MenuCase{"Monochrome", {"m"}, MonochromeLook}),
                         [](const testing::TestParamInfo<MenuCase>& test) { return test.param.name; });

TEST(MainMenu, FollowsMouseMotionAndChoosesWithTheLeftButton)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Modes().mouse_motion && s.Modes().mouse_sgr; },
                                "any-motion mouse reports in SGR encoding"));
    // The notice takes the report as the mouse position only; the menu then
    // starts from there.
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, 10, 40, PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.SendKeys(" "));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
    EXPECT_EQ(HighlightedEntry(session, ColourLook), 1);

    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, 11, 40, PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.WaitFor(BarOn(2, ColourLook), BarText(2) + " after the mouse went one row down"));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor(BarOn(1, ColourLook), BarText(1)));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor(BarOn(EndEntry, ColourLook), BarText(EndEntry)));

    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Left, 11, 40, PtySession::MouseAction::Press));
    session.SendMouseSgr(PtySession::MouseButton::Left, 11, 40, PtySession::MouseAction::Release);
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << "the left button on E N D E did not end the program\n" << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

// Each maintenance entry, left the way its screen offers, leads back to the
// menu; on an empty data directory there is nothing to demonstrate or export.
TEST(MainMenu, EveryMaintenanceEntryLeadsBackToTheMenuWithTheBarOnTheFirstEntry)
{
    WortfixSession session;
    ASSERT_TRUE(StartAtMainMenu(session));
    const auto shows = [](std::string text) { return [text](const PtySession& s) { return s.Contains(text); }; };
    for (int entry = 2; entry <= 5; ++entry) {
        std::string keys;
        for (int i = 1; i < entry; ++i) keys += session.CursorKey('B');
        ASSERT_TRUE(session.SendKeys(keys));
        ASSERT_TRUE(session.WaitFor(BarOn(entry, ColourLook), BarText(entry)));
        ASSERT_TRUE(session.SendKeys("\r"));
        switch (entry) {
        case 2:  // Esc leads from the form to its menu, whose last entry leaves
            ASSERT_TRUE(session.WaitFor(shows("ESC-Taste =MEN"), "the entry form"));
            ASSERT_TRUE(session.SendKeys("\x1b"));
            ASSERT_TRUE(session.WaitFor(shows("A B B R U C H"), "the form's menu"));
            ASSERT_TRUE(session.SendKeys(session.CursorKey('A') + "\r"));
            break;
        case 3:
            ASSERT_TRUE(session.WaitFor(shows("*** ENDE DATENBANK ***"), "the end of the demonstration"));
            ASSERT_TRUE(session.SendKeys(" "));
            break;
        case 4:
            ASSERT_TRUE(session.WaitFor(shows("Privatbibliothek gefunden werden"), "no private entries"));
            ASSERT_TRUE(session.SendKeys(" "));
            break;
        case 5:
            ASSERT_TRUE(session.WaitFor(shows("Aktiviere VGA - Farbmonitor"), "the information menu"));
            ASSERT_TRUE(session.SendKeys(session.CursorKey('A') + "\r"));
            break;
        }
        ASSERT_TRUE(session.WaitFor(
            [](const PtySession& s) { return MainMenuShown(s, ColourLook) && HighlightedEntry(s, ColourLook) == 1; },
            "the main menu again after entry " + std::to_string(entry)));
    }
    ASSERT_TRUE(session.SendKeys(session.CursorKey('A') + "\r"));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

struct EndCase {
    const char* name;
    int downs;
    int ups;
};

void PrintTo(const EndCase& end_case, std::ostream* out) { *out << end_case.name; }

class EndOfTheProgram : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfTheProgram, ClearsTheScreenRestoresTheTerminalAndExitsWithZero)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "\r"));
    const TerminalModes& modes = session.Modes();
    EXPECT_TRUE(modes.alternate_screen && modes.mouse_click && modes.mouse_motion && modes.mouse_sgr);
    EXPECT_FALSE(modes.cursor_visible);

    std::string keys;
    for (int i = 0; i < GetParam().downs; ++i) keys += session.CursorKey('B');
    for (int i = 0; i < GetParam().ups; ++i) keys += session.CursorKey('A');
    ASSERT_TRUE(session.SendKeys(keys));
    ASSERT_TRUE(session.WaitFor(BarOn(EndEntry, ColourLook), BarText(EndEntry)));
    ASSERT_TRUE(session.SendKeys("\r"));

    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();

    ASSERT_TRUE(session.LastAlternateScreen()) << "the program never left the alternate screen\n" << session.Describe();
    const ScreenSnapshot& last = *session.LastAlternateScreen();
    // Row 25 is left out: the terminal clears the bottom line in the
    // terminal's default colours as it ends.
    EXPECT_EQ(Mismatches(last, 1, 1, 24, 80, [](int, int) { return ExpectedCell{" ", AnyColour, 7}; }), "")
        << last.Dump();

    EXPECT_FALSE(modes.mouse_click || modes.mouse_drag || modes.mouse_motion || modes.mouse_sgr);
    EXPECT_TRUE(modes.cursor_visible);
    EXPECT_FALSE(modes.alternate_screen);
    EXPECT_TRUE(session.PenIsDefault());
}

INSTANTIATE_TEST_SUITE_P(Keys, EndOfTheProgram,
                         testing::Values(EndCase{"DownToTheLast", EndEntry - 1, 0}, EndCase{"UpOnce", 0, 1}),
                         [](const testing::TestParamInfo<EndCase>& test) { return test.param.name; });

}  // namespace
}  // namespace wortfix::e2e

namespace wortfix::e2e {
namespace {

TEST(MainMenu, CtrlSDoesNotFreezeTheScreen)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "\r"));
    // With the terminal's flow control on, Ctrl+S would hold back all output.
    ASSERT_TRUE(session.SendKeys("\x13"));
    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(BarOn(2, ColourLook), "the bar on entry 2 after Ctrl+S"));
}

}  // namespace
}  // namespace wortfix::e2e

namespace wortfix::e2e {
namespace {

TEST(StartUpNotice, IsClosedByAKeyNotByAMouseButton)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Modes().mouse_sgr; }, "SGR mouse reports"));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Left, 10, 40, PtySession::MouseAction::Press));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Left, 10, 40, PtySession::MouseAction::Release));
    // Down closes the notice. Had the click closed it, Down would move the bar
    // to entry 2, and Up, Enter would choose entry 1 instead of E N D E.
    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.SendKeys("\r"));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << "the click closed the notice\n" << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 0) << status->Describe();
}

TEST(MainMenu, MovingTheBarWritesOnlyTheChangedCells)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "\r"));
    ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds{300}));
    const std::size_t before = session.BytesRead();
    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(BarOn(2, ColourLook), BarText(2)));
    ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds{300}));
    // Two 37-cell entries in new colours; a repainted screen is thousands of bytes.
    EXPECT_LT(session.BytesRead() - before, 400u);
}

}  // namespace
}  // namespace wortfix::e2e

namespace wortfix::e2e {
namespace {

// A left button pressed on the menu and still held while the search field
// reads the keyboard: Esc leads back to the menu, and the same press does
// not choose the first entry again at once (the menu would be left as soon
// as it is drawn, for ever while the button stays down).
TEST(MainMenu, AButtonHeldThroughAFeatureDoesNotChooseAgainOnTheWayBack)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "\r"));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Left, 10, 40, PtySession::MouseAction::Press));
    const auto searching = [](const PtySession& s) { return s.Contains("Suchtext eingeben!"); };
    ASSERT_TRUE(session.WaitFor(searching, "the search field"));
    ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds{700}));
    ASSERT_TRUE(session.SendKeys("\x1b"));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
    ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds{200}));
    EXPECT_TRUE(MainMenuShown(session, ColourLook)) << "the held button chose again\n" << session.Describe();
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Left, 10, 40, PtySession::MouseAction::Release));
}

}  // namespace
}  // namespace wortfix::e2e
