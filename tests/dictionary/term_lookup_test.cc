#include "dictionary/term_lookup.hh"

#include "dictionary/term_entry.hh"
#include "tests/support/search_fixture.hh"

namespace wortfix {
namespace {

struct LookupTest : SearchFixture {
    void SetUp() override
    {
        SearchFixture::SetUp();
        WriteHouseDatabase();
    }

    // Types the term, then answers each wait with the next key; returns where
    // the search went.
    Feature Search(const std::string& term, const std::vector<KeyCode>& keys)
    {
        std::vector<Step> steps = {Type(term + "\r")};
        for (const KeyCode& key : keys) steps.push_back(Then(key));
        Script(steps);
        const Feature next = StartSearch(program);
        EXPECT_TRUE(terminal.ScriptEmpty());
        EXPECT_FALSE(files.database.IsOpen());
        return next;
    }

    // The record at the bar at each wait, 0 for the end window.
    std::vector<RecordNumber> Hits() const
    {
        std::vector<RecordNumber> hits;
        for (const Seen& s : seen) hits.push_back(s.end_window ? 0 : s.scan);
        return hits;
    }
};

using Records = std::vector<RecordNumber>;

TEST_F(LookupTest, EveryTermBeginningWithTheKeyInRecordOrderMasterFirst)
{
    EXPECT_EQ(Search("haus", {Keys::F(4), Keys::F(4), Keys::F(4), Keys::F(4), Keys::F(4), Keys::F(4), Keys::F(4),
                              Keys::Esc}),
              Feature::MainMenu);
    EXPECT_EQ(Hits(), (Records{103, 104, 105, 106, 107, 113, 115, 0}));
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0].bar, "Haus               ");
    EXPECT_EQ(seen[0].code, "HA/ 103");
    EXPECT_EQ(seen[0].action, "Gefunden");
    EXPECT_EQ(seen[0].bank, "Stammbank ");
    EXPECT_EQ(seen[1].bar, "hausbacken         ");
    EXPECT_EQ(seen[2].bar, "HAUSTÜR            ");
    EXPECT_EQ(seen[5].bar, "Haus               ") << "the private entry of the same term";
    EXPECT_EQ(seen[5].bank, "Privatbank");
    // The end window leaves the code cell at the last record examined.
    EXPECT_EQ(seen[7].code, "HA/ 116");
    EXPECT_EQ(Cp437ToUtf8(RowText(1, 21, 41)), " Bitte wählen: <┘=Suchen,  ESC=Abbruch   ");
}

TEST_F(LookupTest, TheEndWindowOffersTheFullTextSearchForAnyKeyButEsc)
{
    std::string window;
    Script({Type("hx\r"), [&](HeadlessTerminal& t) {
                for (int row = 6; row <= 14; ++row) window += Cp437ToUtf8(RowText(row, 25, 38)) + "\n";
                EXPECT_EQ(console.screen().At(15, 64).attribute, 0x08) << "the shadow";
                EXPECT_EQ(console.screen().At(9, 38).attribute, 0xDF) << "blinking <┘";
                EXPECT_EQ(console.screen().At(13, 27).attribute, 0xDE) << "blinking ESC";
                EXPECT_EQ(console.screen().At(7, 26).attribute, 0x5E);
                t.PushText("x");
            }});
    EXPECT_EQ(StartSearch(program), Feature::FullTextSearch);
    EXPECT_EQ(window,
              "╔════════════════════════════════════╗\n"
              "║ --- Schnellsuche  ist  beendet --- ║\n"
              "║     ──────────────────────────     ║\n"
              "║ Mit Enter (<┘) können Sie nun alle ║\n"
              "║ Texte in allen 26 Datenbanken nach ║\n"
              "║ Übereinstimmung neu durchsuchen.   ║\n"
              "║ Ein Abbruch ist jederzeit mit der  ║\n"
              "║ ESC-Taste möglich.                 ║\n"
              "╚════════════════════════════════════╝\n");
    EXPECT_EQ(windows.OpenCount(), 1) << "the search screen stays for the full-text search";
    EXPECT_EQ(search.state.SearchKey, "HX");
}

// Monochrome: the bar, its pointer, the code cell and the explanation in
// bright white on light grey over the black on light grey of the list; the
// end window black on light grey with its two blinking key names.
TEST_F(LookupTest, TheBrowserAndTheEndWindowInMonochrome)
{
    UseMode("M");
    const auto attribute = [this](int row, int column) { return console.screen().At(row, column).attribute; };
    Script({Type("haus\r"),
            [&](HeadlessTerminal& t) {
                EXPECT_EQ(attribute(13, 11), 0x7F) << "the bar";
                EXPECT_EQ(attribute(12, 11), 0x70) << "a list row";
                EXPECT_EQ(attribute(13, 32), 0x7F) << "the pointer";
                EXPECT_EQ(attribute(13, 43), 0x7F) << "the explanation";
                EXPECT_EQ(attribute(17, 43), 0x7F) << "the bank cell";
                EXPECT_EQ(attribute(17, 54), 0x7F) << "the action cell";
                EXPECT_EQ(attribute(17, 66), 0x7F) << "the code cell";
                t.PushKey(Keys::F(3));
            },
            Then(Keys::Up),  // the private hit at 113: the bar one row up
            [&](HeadlessTerminal& t) {
                EXPECT_EQ(attribute(13, 32), 0x70) << "the pointer of the row before removed";
                EXPECT_EQ(attribute(13, 11), 0x70) << "the bar removed from the row before";
                EXPECT_EQ(attribute(12, 32), 0x7F) << "the pointer from the row above";
                EXPECT_EQ(attribute(13, 36), 0x7F) << "the pointer's bend";
                t.PushKey(Keys::F(4));
            },
            Then(Keys::F(4)),
            [&](HeadlessTerminal& t) {
                EXPECT_EQ(attribute(7, 26), 0x70) << "the end window's text";
                EXPECT_EQ(attribute(6, 25), 0x70) << "its frame";
                EXPECT_EQ(attribute(9, 38), 0xFF) << "blinking <┘";
                EXPECT_EQ(attribute(13, 27), 0xF0) << "blinking ESC";
                t.PushKey(Keys::Esc);
            }});
    EXPECT_EQ(StartSearch(program), Feature::MainMenu);
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_EQ(Hits(), (Records{113, 115}));
}

TEST_F(LookupTest, F3SkipsToThePrivateLibraryOrGoesOnAfterTheMasterGroup)
{
    // In the master phase F3 ends it; in the private phase it goes on after
    // the master group, so the private hit before is found again.
    EXPECT_EQ(Search("haus", {Keys::F(3), Keys::F(4), Keys::F(3), Keys::F(4), Keys::F(4), Keys::Esc}),
              Feature::MainMenu);
    EXPECT_EQ(Hits(), (Records{103, 113, 115, 113, 115, 0}));
}

// Down at once on a hit at the end of its group, and on every private hit,
// where it goes on after the master group as F3 does.
TEST_F(LookupTest, DownOnAHitAtTheEndOfItsGroupEndsTheMasterPhase)
{
    EXPECT_EQ(Search("haut", {Keys::Down, Keys::Down, Keys::F(4), Keys::Esc}), Feature::MainMenu);
    EXPECT_EQ(Hits(), (Records{108, 116, 116, 0}));
}

TEST_F(LookupTest, F5StartsAFreshSearchAndEscInTheBrowserReturnsToTheMainMenu)
{
    EXPECT_EQ(Search("heim", {Keys::F(5)}), Feature::StartSearch);
    EXPECT_EQ(Hits(), (Records{110}));
    seen.clear();
    EXPECT_EQ(Search("heu", {Keys::Esc}), Feature::MainMenu);
    EXPECT_EQ(Hits(), (Records{114}));
    EXPECT_EQ(windows.OpenCount(), 1) << "only the search screen is left for the main menu to close";
    EXPECT_EQ(Search("hemd", {Keys::F(6)}), Feature::CorrectEntry);
    EXPECT_EQ(search.list.Row(9).record, 112) << "the list stays for the correction";
}

// Damaged index and header records: every scan ends within the file, and a
// group or header that holds nothing to scan examines no record.
TEST(LookupFaults, NumbersFromADamagedFileNeverLeadBeyondIt)
{
    const struct {
        const char* name;
        const char* first;
        const char* last;
        const char* header;
        const char* code_at_end;  // the code cell when the end window shows
    } cases[] = {
        {"group beyond the file", "101", "999999999", "", "HA/ 104"},
        {"group first after last", "104", "101", "", "       "},
        {"negative header", "0", "0", "-5", "       "},
        {"header beyond the file", "0", "0", "500", "       "},
        {"negative group start", "-50", "3", "", "HA/   3"},
    };
    for (const auto& c : cases) {
        struct Case : SearchFixture {
            void TestBody() override {}
        } fixture;
        fixture.SetUp();
        FixtureDatabase().Group(1, c.first, c.last).Header(c.header).Entries(101, {"Hafen", "Hag", "Hahn", "Hai"}).Write('H');
        std::string code;
        fixture.Script({SearchFixture::Type("hax\r"), [&](HeadlessTerminal& t) {
                            code = fixture.RowText(17, 63, 7);
                            t.PushKey(Keys::Esc);
                        }});
        EXPECT_EQ(StartSearch(fixture.program), Feature::MainMenu) << c.name;
        EXPECT_EQ(code, c.code_at_end) << c.name;
        fixture.TearDown();
    }
}

}  // namespace
}  // namespace wortfix
