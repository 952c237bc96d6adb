#include "maintenance/correction.hh"

#include <gtest/gtest.h>

#include "dictionary/entry_browser.hh"
#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

// The list as the browser builds it: row i holds record centre - 9 + i.
BrowseList ListAround(RecordNumber centre)
{
    BrowseList list;
    for (int i = 1; i <= BrowseList::Rows; ++i) list.Row(i).record = centre - 9 + i;
    return list;
}

struct MarkCase {
    const char* name;
    RecordNumber centre;  // record of list row 9
    int from;             // list row of the marker
    bool down;            // Down, or Up (and every other key)
    int to;
};

class MarkMovementTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkMovementTest, MovesByTheRules)
{
    const MarkCase& c = GetParam();
    const BrowseList list = ListAround(c.centre);
    EXPECT_EQ(c.down ? MarkBelow(list, c.from) : MarkAbove(list, c.from), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkMovementTest,
    ::testing::Values(MarkCase{"UpOneRow", 500, 9, false, 8},
                      MarkCase{"UpFromRowSixToTheBottom", 500, 2, false, 16},
                      MarkCase{"UpFromRowSevenToRowSix", 500, 3, false, 2},
                      MarkCase{"UpOnRecord101ToTheBottom", 105, 5, false, 16},
                      MarkCase{"UpOnRecord102ToRecord101", 105, 6, false, 5},
                      MarkCase{"UpOnAReservedRowToTheBottom", 105, 2, false, 16},
                      MarkCase{"DownOneRow", 500, 9, true, 10},
                      MarkCase{"DownOnRowTwentyToRowSix", 500, 16, true, 2},
                      MarkCase{"DownOnRowTwentyToTheCentreWhenItHolds108", 101, 16, true, 9},
                      MarkCase{"DownOnRowTwentyNearTheStartToRowSix", 105, 16, true, 2},
                      MarkCase{"DownFromAReservedRow", 105, 2, true, 3}),
    [](const ::testing::TestParamInfo<MarkCase>& param_info) { return std::string(param_info.param.name); });

struct CorrectionTest : ShellFixture {
    TemporaryDirectory directory;
    std::filesystem::path previous = std::filesystem::current_path();
    std::string original;

    // Database H: records 1-100 reserved (the header names 109), entries
    // 101 to 110 "Haus101" ... with three lines each.
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::current_path(directory.path());
        for (RecordNumber n = 1; n <= 110; ++n) {
            if (n == HeaderRecord) original += RecordBytes("109");
            else if (n <= 100) original += RecordBytes("");
            else original += RecordBytes(Term(n), "Zeile eins von " + std::to_string(n), "Zeile zwei",
                                         "Zeile drei, lang genug dafuer");
        }
        WriteBytes(Database(), original);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    static std::string Term(RecordNumber n) { return "Haus" + std::to_string(n); }
    std::filesystem::path Database() const { return directory / "WORTFIXH.DBS"; }

    // The search screen with the browser's list around centre, as F6 leaves
    // it: files closed, the bar removed.
    void Browse(RecordNumber centre)
    {
        search.state.DatabaseLetter = 'H';
        search.state.ScanPosition = centre;
        OpenSearchScreen(program);
        ASSERT_TRUE(files.database.Open('H'));
        BuildBrowseList(program, BarPlacement::Centre);
        files.CloseAllFiles();
    }

    // The screen row of the marker "<──Ändere" at grid, 0 when none.
    static int MarkerRow(const CellGrid& grid)
    {
        for (int row = 5; row <= 20; ++row)
            if (ScreenText(grid, {row, 32, 1, 9}) == "<──Ändere\n") return row;
        return 0;
    }
    static std::string Message(const CellGrid& grid) { return ScreenText(grid, {1, 21, 1, 41}); }
    static std::string Line(const CellGrid& grid, int k) { return ScreenText(grid, {11 + k, 43, 1, 27}); }

    // Steps that press each key in turn.
    static std::vector<Step> Keys(const std::vector<KeyCode>& keys)
    {
        std::vector<Step> steps;
        for (const KeyCode& key : keys) steps.push_back(Key(key));
        return steps;
    }
    static Step Text(const std::string& text)
    {
        return [text](HeadlessTerminal& t) { t.PushText(Cp437(text)); };
    }
};

const std::string SelectionPicture = TextBlock(R"(
 ┌───────MENÜ 1────────┐          ┌───────────MENÜ 2──────────┐
 │                     │          │  *** Korrektur-Hilfe ***  │
 │ Haus101             │          │1) Begriff auswählen und   │
 │ Haus102             │          │   mit <┘ ENTER markieren  │
 │ Haus103             │          │2) Die Korrektur vornehmen │
 │ Haus104             │          │3) F2=Speichern,ESC=Abbruch│
 │ Haus105             │          └───────────────────────────┘
 │ Haus106             │          ┌────────ERLÄUTERUNG────────┐
 │ Haus107             │          │Zeile eins von 108         │
 │ Haus108             │<──Ändere │Zeile zwei                 │
 │ Haus109             │          │Zeile drei, lang genug dafu│
)");

TEST_F(CorrectionTest, TheSelectionShowsTheHelpTheMarkerAndTheMarkedEntry)
{
    Browse(108);
    Script(Keys({Keys::Esc}));
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    const CellGrid& grid = Screens()[0];
    EXPECT_EQ(ScreenText(grid, {4, 8, 11, 63}), SelectionPicture);
    EXPECT_EQ(Message(grid), " Bitte Auswählen!       ESC=ABBRUCH      \n");
    EXPECT_EQ(ScreenText(grid, {17, 54, 1, 8}), " Ändern \n");
    // The marker light red on blue, the marked term and its lines in the
    // alert colours, the help in the list colours.
    EXPECT_EQ(ScreenColours(grid, {13, 32, 1, 9}), "aaaaaaaaa\na=1C\n");
    EXPECT_EQ(ScreenColours(grid, {13, 11, 1, 19}), std::string(19, 'a') + "\na=4F\n");
    const std::string alert_row = std::string(27, 'a') + "\n";
    EXPECT_EQ(ScreenColours(grid, {12, 43, 3, 27}), alert_row + alert_row + alert_row + "a=4F\n");
    EXPECT_EQ(ScreenColours(grid, {5, 43, 1, 27}), std::string(27, 'a') + "\na=3E\n");
    EXPECT_EQ(ScreenColours(grid, {17, 54, 1, 8}), "aaaaaaaa\na=1A\n");
    EXPECT_EQ(ReadBytes(Database()), original);
}

TEST_F(CorrectionTest, EveryKeyButDownEnterAndEscMovesTheMarkerUp)
{
    Browse(108);
    Script(Keys({Keys::Up, OrdinaryKey('a'), Keys::F(2), Keys::Tab, Keys::Left, Keys::Down, Keys::Esc}));
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    std::vector<int> rows;
    for (const CellGrid& grid : Screens()) rows.push_back(MarkerRow(grid));
    EXPECT_EQ(rows, (std::vector<int>{13, 12, 11, 10, 9, 8, 9}));
    // The marker leaves no trace and the terms are back in the list colours.
    const CellGrid& last = Screens().back();
    EXPECT_EQ(ScreenText(last, {12, 32, 1, 10}), "          \n");
    EXPECT_EQ(ScreenColours(last, {12, 11, 1, 19}), std::string(19, 'a') + "\na=3E\n");
}

TEST_F(CorrectionTest, EnterInTheEditorMovesOnAndEscWritesNothing)
{
    Browse(105);
    Script({Key(Keys::Enter), Text("X"), Key(Keys::Enter), Text("Y"), Key(Keys::Enter), Text("Z"),
            Key(Keys::Enter), Text("W"), Key(Keys::Esc)});
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    const CellGrid& last = Screens().back();
    // Enter went from line to line and from the third back to the first.
    EXPECT_EQ(Line(last, 1), "Weile eins von 105         \n");
    EXPECT_EQ(Line(last, 2), "Yeile zwei                 \n");
    EXPECT_EQ(Line(last, 3), "Zeile drei, lang genug dafu\n");
    EXPECT_EQ(Message(last), " F2=SPEICHERN,    ESC=ABBRUCH            \n");
    // The record number blinks in the code cell.
    EXPECT_EQ(ScreenText(last, {17, 66, 1, 4}), " 105\n");
    EXPECT_EQ(ScreenColours(last, {17, 66, 1, 4}), "aaaa\na=F2\n");
    EXPECT_EQ(ReadBytes(Database()), original);
}

TEST_F(CorrectionTest, EditedLinesInTheEditorColoursAndTheBlinkingNumberInMonochrome)
{
    UseMode("M");
    Browse(105);
    Script(Keys({Keys::Enter, Keys::Esc}));
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    const CellGrid& editing = Screens().back();
    EXPECT_EQ(ScreenColours(editing, {13, 43, 1, 27}), std::string(27, 'a') + "\na=70\n");
    EXPECT_EQ(ScreenColours(editing, {17, 66, 1, 4}), "aaaa\na=FF\n");
    EXPECT_EQ(ScreenColours(Screens().front(), {13, 32, 1, 9}), "aaaaaaaaa\na=7F\n");
}

TEST_F(CorrectionTest, F2StoresExactlyTheScreenTextAndNothingElse)
{
    Browse(105);
    // Line 1 shortened by deleting its first six characters; line 2 typed
    // over; line 3 untouched (it was cut to 27 when the list was read).
    Script({Key(Keys::Up), Key(Keys::Enter), Key(Keys::Delete), Key(Keys::Delete), Key(Keys::Delete),
            Key(Keys::Delete), Key(Keys::Delete), Key(Keys::Delete), Key(Keys::Down), Text("Neue Zeile"),
            Key(Keys::F(2))});
    EXPECT_EQ(CorrectEntry(program), Feature::StartSearch);
    std::string expected = original;
    expected.replace(103 * 100, 100,
                     RecordBytes("Haus104", "eins von 104", "Neue Zeile", "Zeile drei, lang genug dafu"));
    EXPECT_EQ(ReadBytes(Database()), expected);
    EXPECT_EQ(ReadBytes(Database()).substr(103 * 100 + 19, 27), "eins von 104               ");
    EXPECT_FALSE(files.database.IsOpen());
}

TEST_F(CorrectionTest, ReservedRowsAndRowsBeyondTheFileAreRefused)
{
    // Around 105 the list holds 96-100 (reserved) at rows 1-5 and 111-112
    // (beyond the end) at rows 15-16.
    Browse(105);
    Script(Keys({Keys::Up, Keys::Up, Keys::Up, Keys::Up, Keys::Up,  // rows 8 .. 5, then 101: to row 16
                 Keys::Enter,                                        // record 112: beyond the end
                 Keys::Down,                                         // row 2, record 97
                 Keys::Enter,                                        // reserved
                 Keys::Esc}));
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    const auto& screens = Screens();
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_EQ(MarkerRow(screens[5]), 20);
    EXPECT_EQ(Message(screens[6]), "Hier kein Eintrag! Bitte anderen wählen. \n");
    EXPECT_EQ(MarkerRow(screens[6]), 20) << "the selection goes on where it was";
    EXPECT_EQ(MarkerRow(screens[7]), 6);
    EXPECT_EQ(Message(screens[7]), " Bitte Auswählen!       ESC=ABBRUCH      \n");
    EXPECT_EQ(Message(screens[8]), "Hier kein Eintrag! Bitte anderen wählen. \n");
    EXPECT_EQ(terminal.bells, 2);
    EXPECT_EQ(ReadBytes(Database()), original);
}

TEST_F(CorrectionTest, AFileRewrittenSinceTheListWasReadIsNotWritten)
{
    Browse(105);
    // A rebuild puts another entry at record 105 and renames the new file
    // over the old one.
    std::string rebuilt = original;
    rebuilt.replace(104 * 100, 100, RecordBytes("Hausboot", "ein Boot", "", ""));
    WriteBytes(directory / "neu.tmp", rebuilt);
    std::filesystem::rename(directory / "neu.tmp", Database());
    Script({Key(Keys::Enter), Text("geaendert"), Key(Keys::F(2)), Key(Keys::Enter)});
    EXPECT_EQ(CorrectEntry(program), Feature::StartSearch);
    EXPECT_EQ(Message(Screens().back()), "Datei geändert, nicht gespeichert. Taste!\n");
    EXPECT_EQ(ReadBytes(Database()), rebuilt);
    EXPECT_FALSE(files.database.IsOpen());
}

// The message line of every presented screen, in order, without repeats.
std::vector<std::string> Messages(const std::vector<CellGrid>& history)
{
    std::vector<std::string> messages;
    for (const CellGrid& grid : history) {
        std::string message = ScreenText(grid, {1, 21, 1, 41});
        if (messages.empty() || messages.back() != message) messages.push_back(std::move(message));
    }
    return messages;
}

TEST_F(CorrectionTest, F2WhileAnotherHoldsTheFileShowsTheWaitAndEscKeepsTheTypedLines)
{
    Browse(105);
    terminal.keep_history = true;
    HeldLock other(Database());
    // Esc arrives while the store waits; then Esc leaves the editor.
    Script({Key(Keys::Enter), Text("Neu "),
            [](HeadlessTerminal& t) {
                t.PushKey(Keys::F(2));
                t.PushKey(Keys::Esc);
            },
            Key(Keys::Esc)});
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    const std::vector<std::string> messages = Messages(terminal.history);
    EXPECT_EQ(std::vector<std::string>(messages.end() - 3, messages.end()),
              (std::vector<std::string>{" F2=SPEICHERN,    ESC=ABBRUCH            \n",
                                        "WORTFIXH.DBS belegt, warte... ESC=ABBRUCH\n",
                                        "Nicht gespeichert! F2=NOCHMAL ESC=ABBRUCH\n"}));
    const CellGrid& given_up = Screens().back();
    EXPECT_EQ(Line(given_up, 1), "Neu e eins von 105         \n") << "the typed line stays for another F2";
    EXPECT_EQ(terminal.bells, 1);
    other.Release();
    EXPECT_EQ(ReadBytes(Database()), original);
    EXPECT_FALSE(files.database.IsOpen());
}

TEST_F(CorrectionTest, F2StoresOnceTheOtherLetsGoAndTheMessageComesBack)
{
    Browse(105);
    terminal.keep_history = true;
    HeldLock other(Database(), std::chrono::milliseconds(900));
    Script({Key(Keys::Enter), Text("Neu "), Key(Keys::F(2))});
    EXPECT_EQ(CorrectEntry(program), Feature::StartSearch);
    std::string expected = original;
    expected.replace(104 * 100, 100,
                     RecordBytes(Term(105), "Neu e eins von 105", "Zeile zwei", "Zeile drei, lang genug dafu"));
    EXPECT_EQ(ReadBytes(Database()), expected);
    EXPECT_EQ(Messages(terminal.history).back(), "WORTFIXH.DBS belegt, warte... ESC=ABBRUCH\n");
    EXPECT_EQ(Message(program.TextScreen().Cells()), " F2=SPEICHERN,    ESC=ABBRUCH            \n")
        << "the message before the wait is back";
}

TEST_F(CorrectionTest, TheMouseHasNoEffect)
{
    Browse(108);
    Script({[](HeadlessTerminal& t) {
                t.PushMouse(1, 5, 15);
                t.PushMouse(0, 5, 15);
                t.PushMouse(2, 20, 15);
                t.PushMouse(0, 20, 15);
            },
            Key(Keys::Esc)});
    EXPECT_EQ(CorrectEntry(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 2u);
    EXPECT_EQ(MarkerRow(Screens()[1]), 13);
}

}  // namespace
}  // namespace wortfix
