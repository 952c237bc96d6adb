#include "dictionary/entry_browser.hh"

#include "dictionary/search_screen.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/search_fixture.hh"

namespace wortfix {
namespace {

// Database H: group HA of 300 entries (records 101-400, terms Ha101 ...
// Ha400), three private entries 401-403 at the end of the file.
void WriteLongGroup()
{
    std::vector<std::string> terms;
    for (int n = 101; n <= 400; ++n) terms.push_back("Ha" + std::to_string(n));
    FixtureDatabase()
        .Group(1, "101", "400", "300")
        .Header("401")
        .Entries(101, terms)
        .Entries(401, {"Hab401", "Hab402", "Hab403"})
        .Write('H');
}

struct BrowserTest : SearchFixture {
    void SetUp() override
    {
        SearchFixture::SetUp();
        WriteLongGroup();
    }

    // The browser on a hit at scan in a group ending at master_last.
    BrowseResult Browse(RecordNumber scan, RecordNumber master_last, std::vector<Step> steps)
    {
        OpenSearchScreen(program);
        EXPECT_TRUE(files.database.Open('H'));
        SearchState& state = search.state;
        state.DatabaseLetter = 'H';
        state.SecondLetter = 'A';
        state.ScanPosition = scan;
        state.MasterFirst = 101;
        state.MasterLast = master_last;
        state.PrivateFirst = 401;
        Script(std::move(steps));
        return BrowseHit(program);
    }
    BrowseResult Browse(RecordNumber scan, RecordNumber master_last, const std::vector<KeyCode>& keys)
    {
        std::vector<Step> steps;
        for (const KeyCode& key : keys) steps.push_back(Then(key));
        return Browse(scan, master_last, steps);
    }

    std::vector<int> BarIndexes() const
    {
        std::vector<int> indexes;
        for (const Seen& s : seen) indexes.push_back(s.selected);
        return indexes;
    }

    // The list terms as shown, rows 5 to 20.
    std::vector<std::string> ListTerms() const
    {
        std::vector<std::string> terms;
        for (int row = 5; row <= 20; ++row) terms.push_back(Cp437ToUtf8(RowText(row, 11, 19)));
        return terms;
    }
};

std::vector<KeyCode> Repeat(const KeyCode& key, int times) { return std::vector<KeyCode>(static_cast<std::size_t>(times), key); }

std::vector<KeyCode> Join(std::initializer_list<std::vector<KeyCode>> parts)
{
    std::vector<KeyCode> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(BrowserTest, UpAndDownFollowTheirRulesAndLimits)
{
    const KeyCode Up = Keys::Up, Down = Keys::Down, F4 = Keys::F(4);
    const struct {
        const char* name;
        RecordNumber scan;
        RecordNumber master_last;
        std::vector<KeyCode> keys;
        std::vector<int> bar;  // SelectedIndex at each wait
        BrowseAction action;
        RecordNumber scan_after;
        RecordNumber first_row_at_end;  // record of list row 1 at the last wait
    } cases[] = {
        {"hit at 101: Up ends at once", 101, 400, {Up}, {9}, BrowseAction::MasterEnd, 400, 93},
        {"hit at 120, group ending at 124: Down ends at once", 120, 124, {Down}, {9}, BrowseAction::MasterEnd, 124, 112},
        {"hit at 108: up to record 101, then 100, then Down to the centre", 108, 400, Join({Repeat(Up, 8), {Down, F4}}),
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 9}, BrowseAction::NextHit, 108, 100},
        {"hit at 108: scrolling up to 107 reaches the upper limit", 108, 400, Join({Repeat(Up, 8), {Up, Up}}),
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, BrowseAction::MasterEnd, 400, 99},
        {"three scrolls up on the top row, then F4 from the new centre", 200, 400, Join({Repeat(Up, 11), {F4}}),
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1}, BrowseAction::NextHit, 197, 189},
        {"two scrolls down on the bottom row", 200, 400, Join({Repeat(Down, 9), {F4}}),
         {9, 10, 11, 12, 13, 14, 15, 16, 16, 16}, BrowseAction::NextHit, 202, 194},
        {"Down stops once the list's bottom row is the group's last record", 392, 400, Repeat(Down, 9),
         {9, 10, 11, 12, 13, 14, 15, 16, 16}, BrowseAction::MasterEnd, 400, 385},
        {"private hit: Down ends at once", 402, 400, {Down}, {9}, BrowseAction::MasterEnd, 400, 394},
        {"private hit: Up moves the bar", 402, 400, {Up, F4}, {9, 8}, BrowseAction::NextHit, 402, 394},
        {"F3 ends the master phase", 200, 400, {Keys::F(3)}, {9}, BrowseAction::MasterEnd, 400, 192},
        {"Left, Right, Enter and other keys only redraw", 200, 400, {Keys::Left, Keys::Right, Keys::Enter, Keys::F(1), F4},
         {9, 9, 9, 9, 9}, BrowseAction::NextHit, 200, 192},
    };
    for (const auto& c : cases) {
        seen.clear();
        const BrowseResult result = Browse(c.scan, c.master_last, c.keys);
        EXPECT_EQ(BarIndexes(), c.bar) << c.name;
        EXPECT_EQ(result.action, c.action) << c.name;
        EXPECT_EQ(search.state.ScanPosition, c.scan_after) << c.name;
        EXPECT_EQ(search.list.Row(1).record, c.first_row_at_end)
            << c.name;
        // The bar on its row in the bar colours.
        const int bar_row = 4 + c.bar.back();
        EXPECT_EQ(CellOf(Screens().back(), bar_row, 11).attribute, 0x4F) << c.name;
        EXPECT_EQ(CellOf(Screens().back(), bar_row, 29).attribute, 0x4F) << c.name;
        files.CloseAllFiles();
        windows.CloseWindow();
    }
}

TEST_F(BrowserTest, F5F6AndEscLeaveTheSearch)
{
    const struct {
        KeyCode key;
        Feature leave_for;
    } cases[] = {{Keys::F(5), Feature::StartSearch}, {Keys::F(6), Feature::CorrectEntry}, {Keys::Esc, Feature::MainMenu}};
    for (const auto& c : cases) {
        const BrowseResult result = Browse(200, 400, std::vector<KeyCode>{c.key});
        EXPECT_EQ(result.action, BrowseAction::Leave);
        EXPECT_EQ(result.leave_for, c.leave_for);
        files.CloseAllFiles();
        windows.CloseWindow();
    }
}

// Mouse motion moves the bar; the left button only redraws, the right button
// acts as Esc.
TEST_F(BrowserTest, TheMouseMovesTheBarAndItsRightButtonLeaves)
{
    terminal.PushMouse(0, 10, 40);
    input.Pump(std::chrono::milliseconds{0});
    const auto move = [this](int buttons, int row) {
        return [this, buttons, row](HeadlessTerminal& t) {
            seen.push_back(Look());
            t.PushMouse(buttons, row, 40);
        };
    };
    const BrowseResult result = Browse(200, 400, {move(0, 11), move(0, 12), move(1, 12), move(0, 12), move(2, 12)});
    EXPECT_EQ(BarIndexes(), (std::vector<int>{9, 10, 11, 11, 11}));
    EXPECT_EQ(result.action, BrowseAction::Leave);
    EXPECT_EQ(result.leave_for, Feature::MainMenu);
}

TEST_F(BrowserTest, TheListAroundAHitShowsReservedRecordsAndTheEndOfTheFileBlank)
{
    const std::string blank(19, ' ');
    const auto term = [](const std::string& text) { return text + std::string(19 - text.size(), ' '); };

    Browse(101, 400, std::vector<KeyCode>{Keys::Esc});
    std::vector<std::string> expected(8, blank);
    for (int n = 101; n <= 108; ++n) expected.push_back(term("Ha" + std::to_string(n)));
    EXPECT_EQ(ListTerms(), expected) << "records 93 to 100 blank";
    EXPECT_EQ(RowText(17, 66, 4), " 101");
    windows.CloseWindow();

    Browse(403, 400, std::vector<KeyCode>{Keys::Esc});
    expected.clear();
    for (int n = 395; n <= 400; ++n) expected.push_back(term("Ha" + std::to_string(n)));
    for (int n = 401; n <= 403; ++n) expected.push_back(term("Hab" + std::to_string(n)));
    // Records beyond the file read as NUL bytes, which show blank.
    expected.resize(16, std::string(19, '\0'));
    EXPECT_EQ(ListTerms(), expected) << "the rows after the last record blank";
    EXPECT_EQ(Cp437ToUtf8(RowText(12, 43, 27)), term("Hab403 1") + std::string(8, ' '));
    windows.CloseWindow();

    // The private phase can go on from record 1; rows before it have no
    // record and stay blank, the reserved ones too.
    Browse(5, 400, std::vector<KeyCode>{Keys::Esc});
    EXPECT_EQ(ListTerms(), std::vector<std::string>(16, blank));
    EXPECT_EQ(search.list.Row(1).record, -3);
    EXPECT_EQ(search.list.Row(9).entry, (EntryRecord{" ", " ", " ", " "})) << "the bar on a reserved record";
    EXPECT_EQ(Cp437ToUtf8(RowText(12, 43, 27)), std::string(27, ' '));
    windows.CloseWindow();
}

TEST_F(BrowserTest, ThePointerLeadsFromTheBarToTheExplanationBox)
{
    const ScreenRect pointer_area{5, 32, 16, 11};
    std::vector<std::string> pictures;
    std::vector<std::string> explanations;
    const auto look = [&](const KeyCode& key) {
        return [&, key](HeadlessTerminal& t) {
            pictures.push_back(ScreenText(console.screen().Cells(), pointer_area));
            explanations.push_back(Cp437ToUtf8(RowText(12, 43, 27)) + "|" + Cp437ToUtf8(RowText(13, 43, 27)));
            t.PushKey(key);
        };
    };
    std::vector<Step> steps;
    for (int i = 0; i < 8; ++i) steps.push_back(look(Keys::Up));
    steps.push_back(look(Keys::Down));  // from the top row back down
    for (int i = 0; i < 15; ++i) steps.push_back(look(Keys::Down));
    steps.push_back(look(Keys::Esc));
    Browse(200, 400, steps);

    ASSERT_EQ(pictures.size(), 25u);
    EXPECT_EQ(pictures[0], TextBlock(R"(
          │
          │
          │
          │
          │
          └
          ┌
          │
<─────────┤
          │
          └
          ┌
          │
          └
           
           
)")) << pictures[0];
    EXPECT_EQ(pictures[8], TextBlock(R"(
<───┐     │
    │     │
    │     │
    │     │
    │     │
    │     └
    │     ┌
    │     │
    └─────┤
          │
          └
          ┌
          │
          └
           
           
)")) << "bar on the top row\n" << pictures[8];
    EXPECT_EQ(pictures[24], TextBlock(R"(
          │
          │
          │
          │
          │
          └
          ┌
          │
    ┌─────┤
    │     │
    │     └
    │     ┌
    │     │
    │     └
    │      
<───┘      
)")) << "bar on the bottom row\n" << pictures[24];
    EXPECT_EQ(explanations[0], "Ha200 1                    |Ha200 2                    ");
    EXPECT_EQ(explanations[8], "Ha192 1                    |Ha192 2                    ");
    EXPECT_EQ(CellOf(Screens().back(), 20, 32).attribute, 0x17);
    EXPECT_EQ(CellOf(Screens().back(), 12, 43).attribute, 0x1C) << "the explanation in light red on blue";
}

}  // namespace
}  // namespace wortfix
