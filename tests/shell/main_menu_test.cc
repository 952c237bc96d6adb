#include "shell/main_menu.hh"

#include "shell/title_line.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

struct MainMenuTest : ShellFixture {
    // Chooses `entry` with the cursor keys from the bar's first place.
    Feature Choose(int entry)
    {
        std::vector<Step> script(static_cast<std::size_t>(entry - 1), Key(Keys::Down));
        script.push_back(Key(Keys::Enter));
        Script(script);
        return MainMenu(program);
    }
};

TEST_F(MainMenuTest, EachEntryStartsItsFeatureWithTheBarStartingOnTheFirst)
{
    MakeDateText(shell, 23, 9, 1993);
    const int count = static_cast<int>(MainMenuEntries.size());
    for (int entry = 1; entry <= count; ++entry) {
        // A window the finished feature left open; the menu closes it first.
        windows.OpenWindow({.top = 10, .left = 10, .height = 6, .width = 20, .frame = 2, .attribute = 0x4F, .shadow = 4});
        const Feature feature = MainMenuEntries[static_cast<std::size_t>(entry - 1)].feature;
        EXPECT_EQ(Choose(entry), feature) << entry;
        EXPECT_EQ(windows.OpenCount(), 0) << entry;

        const CellGrid& menu = Screens().front();
        for (int i = 1; i <= count; ++i) {
            std::string shown;
            for (int column = 23; column < 23 + 37; ++column)
                shown += static_cast<char>(CellOf(menu, 6 + i, column).character);
            EXPECT_EQ(shown, Cp437(MainMenuEntries[static_cast<std::size_t>(i - 1)].text)) << i;
            EXPECT_EQ(CellOf(menu, 6 + i, 23).attribute, i == 1 ? 0x4F : 0x71) << "the bar starts on entry 1";
        }
        EXPECT_EQ(CellOf(menu, 6, 22).character, 0xC9);
        EXPECT_EQ(CellOf(menu, 13, 60).character, 0xBC);
        if (feature != Feature::End) {
            EXPECT_EQ(RowText(1, 21, 41), Cp437("Bitte mittels Cursor ein Programm wählen "));
            EXPECT_EQ(console.screen().At(10, 30), (Cell{0xB2, 0x17})) << "the box is gone";
            EXPECT_EQ(RowText(1, 64, 17), "23.September 1993");
        }
    }
}

// A new row keeps the box whole: one width for every text, each feature once,
// the end of the program last.
TEST_F(MainMenuTest, TheTableHasOneWidthOneRowPerFeatureAndEndsWithTheEnd)
{
    for (const MainMenuEntry& entry : MainMenuEntries) {
        const std::optional<std::string> text = Utf8ToCp437(entry.text);
        ASSERT_TRUE(text.has_value()) << entry.text;
        EXPECT_EQ(text->size(), 37U) << entry.text;
        EXPECT_EQ(MainMenuEntries[static_cast<std::size_t>(MainMenuEntryOf(entry.feature) - 1)].text, entry.text)
            << "a feature in two rows: " << entry.text;
    }
    EXPECT_EQ(MainMenuEntries.back().feature, Feature::End);
}

// The box with the bar on its first entry and the shadow, on the desktop.
constexpr ScreenRect MenuArea{.top = 5, .left = 18, .rows = 11, .columns = 48};
const std::string MenuPicture = TextBlock(R"(
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
▓▓  ╔═════════════════════════════════════╗  ▓▓▓
▓▓  ║      Begriff suchen und zeigen      ║  ▓▓▓
▓▓  ║         Begriffe hinzufügen         ║  ▓▓▓
▓▓  ║          Demo der Begriffe          ║  ▓▓▓
▓▓  ║    Privat-Bibliothek exportieren    ║  ▓▓▓
▓▓  ║     Informationen und Farbwahl      ║  ▓▓▓
▓▓  ║               E N D E               ║  ▓▓▓
▓▓  ╚═════════════════════════════════════╝  ▓▓▓
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
)");
// The same letters in both modes: desktop, menu colours, bar, shadow.
const std::string MenuColourMap = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaa
aabbbcccccccccccccccccccccccccccccccccccccbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbdda
aaaaddddddddddddddddddddddddddddddddddddddddddda
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
)");

TEST_F(MainMenuTest, BoxBarAndShadowLookAsPicturedInBothModes)
{
    const struct {
        std::string mode;
        std::string legend;
    } cases[] = {{"F", "a=17 b=71 c=4F d=08\n"}, {"M", "a=07 b=70 c=0F d=08\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UseMode(c.mode);
        ASSERT_EQ(Choose(1), Feature::StartSearch);
        const ScreenDumpText menu = ScreenDump(Screens().front(), MenuArea);
        EXPECT_EQ(menu.text, MenuPicture);
        EXPECT_EQ(menu.colours, MenuColourMap + c.legend);
    }
}

TEST_F(MainMenuTest, TheLastEntryClearsTheScreenInTheTitleColours)
{
    for (const std::string mode : {"F", "M"}) {
        UseMode(mode);
        ASSERT_EQ(Choose(MainMenuEntryOf(Feature::End)), Feature::End);
        const Cell blank{' ', static_cast<std::uint8_t>(mode == "F" ? 0x71 : 0x70)};
        for (const Cell& cell : console.screen().Cells()) ASSERT_EQ(cell, blank) << mode;
    }
}

}  // namespace
}  // namespace wortfix
