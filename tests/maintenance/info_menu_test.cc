#include "maintenance/info_menu.hh"

#include "records/entry_record.hh"
#include "shell/main_menu.hh"
#include "shell/start_up.hh"
#include "tests/support/maintenance_fixture.hh"

namespace wortfix {
namespace {

struct InfoMenuTest : MaintenanceFixture {
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        shell.InfoLines.assign(401, std::string());
        for (int n = 1; n <= 400; ++n) shell.InfoLines[static_cast<std::size_t>(n)] = Line(n);
    }
    static std::string Line(int n) { return FitField("Zeile " + std::to_string(n), 58); }
    static std::string Shown(const CellGrid& grid, int row)
    {
        std::string text;
        for (int column = 11; column < 11 + 58; ++column) text += static_cast<char>(CellOf(grid, row, column).character);
        return text;
    }
    // The first and the last line of the notes window as lines of the file.
    static std::pair<std::string, std::string> Page(const CellGrid& grid) { return {Shown(grid, 7), Shown(grid, 19)}; }
    static std::pair<std::string, std::string> PageFrom(int top) { return {Line(top), Line(top + 12)}; }
};

TEST_F(InfoMenuTest, PagesTheNotesBetweenTheirFirstAndLastLine)
{
    std::vector<Step> script = {
        Key(Keys::Enter),  // the notes
        Key(Keys::Up),     // on the first page: the tone, nothing else
        [](HeadlessTerminal& t) {
            for (int i = 0; i < 59; ++i) t.PushKey(Keys::Down);
        },
        Key(Keys::Down),                                           // on the last page: nothing
        [](HeadlessTerminal& t) { t.PushMouse(0, 12, 40); },       // the mouse moved down: nothing
        [](HeadlessTerminal& t) { t.PushMouse(0, 11, 40); },       // and up: one line back
        [](HeadlessTerminal& t) { t.PushKey(OrdinaryKey('x')); },  // any other key: the same page
        [](HeadlessTerminal& t) {
            t.PushMouse(2, 11, 40);  // the right button is Esc
            t.PushMouse(0, 11, 40);
        },
    };
    Script(script);
    EXPECT_EQ(InfoMenu(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), script.size());
    EXPECT_EQ(windows.OpenCount(), 1) << "the notes window is left for the main menu";

    EXPECT_EQ(Page(Screens()[1]), PageFrom(250));
    EXPECT_EQ(CellOf(Screens()[1], 1, 21).character, 'M') << "Mit Pfeiltasten/Maus = Blättern, ESC=ENDE";
    EXPECT_EQ(CellOf(Screens()[1], 6, 9).attribute, 0x5E);
    EXPECT_EQ(CellOf(Screens()[1], 7, 11).attribute, 0x5E);
    EXPECT_EQ(Page(Screens()[2]), PageFrom(250));
    EXPECT_EQ(Page(Screens()[3]), PageFrom(309)) << "59 steps from the first page to the last";
    EXPECT_EQ(Page(Screens()[4]), PageFrom(309));
    EXPECT_EQ(Page(Screens()[5]), PageFrom(309));
    EXPECT_EQ(Page(Screens()[6]), PageFrom(308));
    EXPECT_EQ(Page(Screens()[7]), PageFrom(308));
    EXPECT_EQ(TonesOf(600, 2), 1) << "only Up on the first page sounds";
}

// PgDn, PgUp, Home and End page as a reader expects, never beyond the notes;
// PgUp on the first page answers like Up.
TEST_F(InfoMenuTest, PagingKeysMoveAPageAtATimeAndToEitherEnd)
{
    const struct {
        KeyCode key;
        int top;
    } steps[] = {
        {Keys::PageDown, 263}, {Keys::PageDown, 276}, {Keys::PageDown, 289}, {Keys::PageDown, 302},
        {Keys::PageDown, 309}, {Keys::PageDown, 309}, {Keys::PageUp, 296},   {Keys::Home, 250},
        {Keys::PageUp, 250},   {Keys::End, 309},      {Keys::Up, 308},       {Keys::PageUp, 295},
        {Keys::PageUp, 282},   {Keys::PageUp, 269},   {Keys::PageUp, 256},   {Keys::PageUp, 250},
    };
    std::vector<Step> script = {Key(Keys::Enter)};
    for (const auto& step : steps) script.push_back(Key(step.key));
    script.push_back(Key(Keys::Esc));
    Script(script);
    EXPECT_EQ(InfoMenu(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), script.size());
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(Page(Screens()[i + 2]), PageFrom(steps[i].top)) << "after step " << i + 1;
    EXPECT_EQ(TonesOf(600, 2), 1) << "only PgUp on the first page sounds";
}

TEST_F(InfoMenuTest, CannotBeLeftWithEscAndItsLastEntryLeadsToTheMainMenu)
{
    Script({Key(Keys::Esc), [](HeadlessTerminal& t) {
                t.PushKey(Keys::Up);
                t.PushKey(Keys::Enter);
            }});
    EXPECT_EQ(InfoMenu(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 2u) << "Esc left the menu open";
    const std::string entries[] = {"          Hinweise  zum WORTFIX           ", "        Aktiviere VGA - Farbmonitor       ",
                                   "     Aktiviere CGA - Monochrommonitor     ", Cp437("          E N D E  und Hauptmenü          ")};
    for (int i = 0; i < 4; ++i) {
        std::string shown;
        for (int column = 21; column < 21 + 42; ++column) shown += static_cast<char>(CellOf(Screens()[1], 7 + i, column).character);
        EXPECT_EQ(shown, entries[i]) << i + 1;
    }
    EXPECT_EQ(windows.OpenCount(), 0);
    EXPECT_EQ(console.screen().At(10, 30), (Cell{0xB2, 0x17})) << "the title line repainted the desktop";
}

TEST_F(InfoMenuTest, TheMonochromeEntryRestartsTheDisplayInTheMonochromeScheme)
{
    Script({[](HeadlessTerminal& t) {
                t.PushKey(Keys::Down);
                t.PushKey(Keys::Down);
                t.PushKey(Keys::Enter);
            },
            Key(OrdinaryKey(' ')),  // the start-up notice again
            Key(Keys::Enter)});     // the main menu
    EXPECT_EQ(InfoMenu(program), Feature::Restart);
    EXPECT_EQ(shell.display.ColourMode, "M");
    EXPECT_EQ(shell.display.RestartFlag, 1);
    EXPECT_EQ(windows.OpenCount(), 0);

    EXPECT_EQ(Restart(program), Feature::MainMenu);
    EXPECT_EQ(CellOf(Screens().at(1), 7, 28).attribute, 0x70) << "the notice in the monochrome scheme";
    EXPECT_EQ(MainMenu(program), Feature::StartSearch);
    const CellGrid& menu = Screens().at(2);
    EXPECT_EQ(CellOf(menu, 8, 23).attribute, 0x70) << "the menu in menuFg/menuBg of the monochrome scheme";
    EXPECT_EQ(CellOf(menu, 7, 23).attribute, 0x0F) << "the bar in alertFg/alertBg";
    EXPECT_EQ(CellOf(menu, 2, 1), (Cell{0xB2, 0x07}));
    EXPECT_EQ(CellOf(menu, 1, 1).attribute, 0x70);
    EXPECT_EQ(console.screen().BorderColour(), 7);
}

TEST_F(InfoMenuTest, TheColourEntryRestartsEvenInColourMode)
{
    Script({[](HeadlessTerminal& t) {
                t.PushKey(Keys::Down);
                t.PushKey(Keys::Enter);
            },
            Key(OrdinaryKey(' '))});
    terminal.keep_history = true;
    EXPECT_EQ(InfoMenu(program), Feature::Restart);
    EXPECT_EQ(shell.display.ColourMode, "F");
    const int before = static_cast<int>(terminal.history.size());
    EXPECT_EQ(Restart(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 2u) << "the notice waited for its key";
    bool wait_box = false;
    for (std::size_t i = static_cast<std::size_t>(before); i < terminal.history.size(); ++i)
        wait_box = wait_box || CellOf(terminal.history[i], 13, 30).character == '*';
    EXPECT_TRUE(wait_box) << "the wait box was shown again";
    EXPECT_EQ(console.screen().BorderColour(), 1);
    EXPECT_EQ(CellOf(Screens()[1], 2, 1), (Cell{0xB2, 0x17}));
}

}  // namespace
}  // namespace wortfix
