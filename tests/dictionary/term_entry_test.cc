/*
 * Tests the way from a typed term to a valid search key, and the screen on which it is typed. The
 * validation is called directly with padded fields and a SearchState that it fills. The entry step
 * runs as a whole through StartSearch: a script of keys and checks is queued first, then the call
 * plays it against the headless terminal, and the returned Feature tells where the program goes
 * next. The last test compares the drawn screen, cell by cell, with text and attribute pictures in
 * both colour modes.
 */
#include "dictionary/term_entry.hh"

#include "dictionary/search_screen.hh"
#include "shell/title_line.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/search_fixture.hh"

namespace wortfix {
namespace {

// The field as the editor hands it over: 19 CP437 characters.
std::string Field(const std::string& utf8)
{
    // Conversion has to come before the padding: an umlaut is two bytes in UTF-8 but one in CP437,
    // so resizing the UTF-8 text would leave the field one column short for each umlaut.
    std::string text = Cp437(utf8);
    text.resize(19, ' ');
    return text;
}

TEST(ValidateSearchTerm, DerivesDatabaseIndexAndKeyOrNamesTheError)
{
    // The index is the place of the second letter in the alphabet, with an umlaut counted as its
    // base letter: "hÄuser" gives Ä and 1, "ärger" gives database A and 18 for R. ß is refused in
    // the first two places but kept later, as in "MAß". Two blanks in a row end the key, so "ab
    // cd" becomes "AB", while a single one is part of it: 18 typed letters leave one blank of
    // padding, and the key keeps it at length 19.
    const struct {
        const char* typed;
        TermError error;
        // Error rows leave out the fields from here on; the loop goes to the next case before it
        // would compare them.
        char letter = ' ';
        const char* second = "";
        int index = 0;
        const char* key = "";  // UTF-8
    } cases[] = {
        {"", TermError::FirstCharacter},
        {" haus", TermError::FirstCharacter},
        {"ßa", TermError::FirstCharacter},
        {"a", TermError::TooShort},
        {"a b", TermError::TooShort},
        {"Aßel", TermError::SecondCharacter},
        {"Maß", TermError::None, 'M', "A", 1, "MAß"},
        {"Öl", TermError::None, 'O', "L", 12, "ÖL"},
        {"ärger", TermError::None, 'A', "R", 18, "ÄRGER"},
        {"Übel", TermError::None, 'U', "B", 2, "ÜBEL"},
        {"hÄuser", TermError::None, 'H', "Ä", 1, "HÄUSER"},
        {"ab cd", TermError::None, 'A', "B", 2, "AB CD"},
        {"ab  cd", TermError::None, 'A', "B", 2, "AB"},
        {"Donaudampfschiffahr", TermError::None, 'D', "O", 15, "DONAUDAMPFSCHIFFAHR"},
        {"Donaudampfschiffah", TermError::None, 'D', "O", 15, "DONAUDAMPFSCHIFFAH "},
    };
    for (const auto& c : cases) {
        SearchState state;
        // A marker no term in the table can produce, so that a refused term is seen to leave the
        // previous key alone.
        state.SearchKey = "unchanged";
        EXPECT_EQ(ValidateSearchTerm(Field(c.typed), state), c.error) << c.typed;
        if (c.error != TermError::None) {
            EXPECT_EQ(state.SearchKey, "unchanged") << c.typed;
            continue;
        }
        EXPECT_EQ(state.DatabaseLetter, c.letter) << c.typed;
        // The expected letter is a UTF-8 string because Ä does not fit in one char there; both
        // sides are compared as one CP437 byte.
        EXPECT_EQ(std::string(1, state.SecondLetter), Cp437(c.second)) << c.typed;
        EXPECT_EQ(state.IndexNumber, c.index) << c.typed;
        EXPECT_EQ(state.SearchKey, Cp437(c.key)) << c.typed;
        // The length counts CP437 characters: "MAß" has 3, though its UTF-8 form has 4 bytes.
        EXPECT_EQ(state.KeyLength, static_cast<int>(Cp437(c.key).size())) << c.typed;
    }
}

struct StartSearchTest : SearchFixture {};

TEST_F(StartSearchTest, EscLeavesForTheMainMenuWithoutAnyCheck)
{
    // The script must be queued before the call, since StartSearch does not return until its keys
    // have led it to a result.
    Script({Key(Keys::Esc)});
    EXPECT_EQ(StartSearch(program), Feature::MainMenu);
    // Esc leaves the search screen open; closing it is up to the caller.
    EXPECT_TRUE(SearchScreenOnTop(program));
    EXPECT_FALSE(std::filesystem::exists("WORTFIXA.DBS")) << "nothing is opened for Esc";
}

TEST_F(StartSearchTest, TheSearchScreenIsKnownByWhatItIsNotByItsPlace)
{
    // The copy differs from the search screen in its name alone, so a check by position or size
    // would take it for the real one.
    WindowDescription same_place = SearchScreenWindow;
    same_place.name = "another window";
    program.windows.OpenWindow(same_place);
    EXPECT_FALSE(SearchScreenOnTop(program));
    OpenSearchScreen(program);
    EXPECT_TRUE(SearchScreenOnTop(program));
    EXPECT_EQ(program.windows.OpenCount(), 2) << "the other window stays below";
}

// Each error shows its window over the search screen; any key then leads to a
// fresh search screen with an empty field, and no window is left behind.
TEST_F(StartSearchTest, AWrongTermShowsItsErrorAndAFreshScreenFollows)
{
    const struct {
        const char* typed;
        KeyCode ends;
        const char* row11;
        const char* row12;
    } cases[] = {
        {"", Keys::Enter, "Fehler! Das 1. Zeichen im Suchbegriff", "ist unzulässig oder unbekannter Art !"},
        {"Aßel", Keys::F(2), "Fehler! Das 2. Zeichen im Suchbegriff", "ist unzulässig oder unbekannter Art !"},
        {"h", Keys::Enter, "Fehler! Ein Suchbegriff muß immer aus", "mindestens zwei Zeichen bestehen  !!!"},
    };
    for (const auto& c : cases) {
        // Filled while the error window is up and compared after the call, because the next
        // StartSearch empties the field.
        std::string field_at_error;
        // The first step answers the field editor, the second runs while the error window waits
        // for its key. The checks on the window therefore stand before the blank that dismisses
        // it. F2 ends the entry just as Enter does.
        Script({[&](HeadlessTerminal& t) {
                    t.PushText(Cp437(c.typed));
                    t.PushKey(c.ends);
                },
                [&](HeadlessTerminal& t) {
                    EXPECT_EQ(Cp437ToUtf8(RowText(11, 24, 37)), c.row11) << c.typed;
                    EXPECT_EQ(Cp437ToUtf8(RowText(12, 24, 37)), c.row12) << c.typed;
                    EXPECT_EQ(console.screen().At(11, 24).attribute, 0x4F) << c.typed;
                    // 42 characters, cut to the 41 of the message field.
                    EXPECT_EQ(Cp437ToUtf8(RowText(1, 21, 41)), " Mit beliebiger Taste zur Eingabe zurück ");
                    // The search screen and the error window above it.
                    EXPECT_EQ(windows.OpenCount(), 2);
                    field_at_error = RowText(20, 47, 19);
                    t.PushText(" ");
                }});
        // An error does not loop inside StartSearch: it returns itself as the next feature, and
        // the caller has to call it again, as is done below.
        EXPECT_EQ(StartSearch(program), Feature::StartSearch) << c.typed;
        // The refused term still stands in the field while the error shows.
        EXPECT_EQ(Cp437ToUtf8(field_at_error), Cp437ToUtf8(Field(c.typed))) << c.typed;

        // The second call, made as the caller would make it, draws the fresh screen; its checks
        // run at the first wait, before Esc ends it.
        Script({[&](HeadlessTerminal& t) {
            // The editor's cursor block stands on the first column.
            EXPECT_EQ(RowText(20, 47, 19), "\xFE" + std::string(18, ' ')) << "a fresh, empty field after " << c.typed;
            EXPECT_EQ(windows.OpenCount(), 1) << "one search screen, not one per try";
            t.PushKey(Keys::Esc);
        }});
        EXPECT_EQ(StartSearch(program), Feature::MainMenu);
        // The search screen outlives Esc, so it is closed here and the next case starts with no
        // window open.
        windows.CloseWindow();
    }
    EXPECT_FALSE(std::filesystem::exists("WORTFIXA.DBS")) << "nothing is read before the term is valid";
}

// Top row 3, left column 6, 21 rows by 70 columns: the window itself is 20 by 68, and its shadow
// adds a row below and two columns on the right.
const ScreenRect SearchScreenArea{3, 6, 21, 70};

const std::string SearchScreenPicture = TextBlock(R"(
╔══════════════════════════════════════════════════════════════════╗▓▓
║  ┌───────MENÜ 1────────┐          ┌───────────MENÜ 2──────────┐  ║▓▓
║  │                     │          │F3= Suche in Privatbank    │  ║▓▓
║  │                     │          │F4= Suche nächsten Treffer │  ║▓▓
║  │                     │          │F5= Suchbegriff neu setzen │  ║▓▓
║  │                     │          │F6= Erläuterung korrigieren│  ║▓▓
║  │                     │          │ESC E N D E  und  Hauptmenü│  ║▓▓
║  │                     │          └───────────────────────────┘  ║▓▓
║  │                     │          ┌────────ERLÄUTERUNG────────┐  ║▓▓
║  │                     │          │                           │  ║▓▓
║  │                     │          │                           │  ║▓▓
║  │                     │          │                           │  ║▓▓
║  │                     │          └───────────────────────────┘  ║▓▓
║  │                     │          ┌BIBLIOTHEK┬─AKTION─┬─CODE──┐  ║▓▓
║  │                     │          │          │Vorgeben│       │  ║▓▓
║  │                     │          └──────────┴────────┴───────┘  ║▓▓
║  │                     │              ┌───SUCHE BEGRIFF───┐      ║▓▓
║  │                     │              │                   │      ║▓▓
║  └─────────────────────┘              └───────────────────┘      ║▓▓
╚══════════════════════════════════════════════════════════════════╝▓▓
▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓
)");

// One letter per cell, with the attributes in the last line: the high digit is the background and
// the low one the foreground, so 1E is yellow on blue. Letters follow the order of first
// appearance. The shadow, c, starts one row below the top edge; the two cells right of that edge
// still have the background's 17.
const std::string SearchScreenColourMap = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabb
aabbbbbbbbbaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaaaaabbbbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaabeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaabeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaabeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaabeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaabeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbaaaaaaaaaaabbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbeeeeeeeeeeeeeeeeeeeeeeeeeeebaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbaaaaaaaaaabbaaaaaabbbaaaabbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbbbbeeeeeeeebbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbaaaaaaaaaaaaabbbbbbbbaaacc
aabbdddddddddddddddddddddbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaacc
aabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbaaacc
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacc
bbcccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc
a=1E b=17 c=08 d=3E e=1A
)");

// The letters are dealt out anew, so they do not match those of the colour map: a is 70 here and
// 1E there. List, frames and empty cells all share 70; titles and key names stand out as 7F.
const std::string SearchScreenMonoMap = TextBlock(R"(
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabb
aaaaaaaaaaaccccccaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaccccccaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccccccccccaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaccccccccccaaccccccaaaccccaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaacccccccccccccaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaadd
bbdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
a=70 b=07 c=7F d=08
)");

TEST_F(StartSearchTest, TheSearchScreenInBothColourModes)
{
    for (const std::string mode : {"F", "M"}) {
        UseMode(mode);
        DrawTitleLine(program);
        OpenSearchScreen(program);
        const ScreenDumpText dump = ScreenDump(console.screen().Cells(), SearchScreenArea);
        EXPECT_EQ(dump.text, SearchScreenPicture) << dump.text;
        EXPECT_EQ(dump.colours, mode == "F" ? SearchScreenColourMap : SearchScreenMonoMap) << dump.colours;
        // The prompt is in row 1, above the dumped area, and needs a check of its own.
        EXPECT_EQ(Cp437ToUtf8(RowText(1, 21, 41)), "Suchtext eingeben! <┘=START,  ESC=ABBRUCH");

        ShowWaitWindow(program);
        EXPECT_EQ(ScreenText(console.screen().Cells(), {9, 23, 4, 34}), TextBlock(R"(
╔════════════════════════════════╗
║      --- Bitte warten ---      ║
║             Suche              ║
╚════════════════════════════════╝
)"));
        // Frame and text share 4F in colour; in monochrome the frame is black on light grey and
        // the text bright white on black.
        EXPECT_EQ(console.screen().At(9, 23).attribute, mode == "F" ? 0x4F : 0x70);
        EXPECT_EQ(console.screen().At(10, 30).attribute, mode == "F" ? 0x4F : 0x0F) << "alertFg on alertBg";
        windows.CloseWindow();
        const ScreenDumpText after = ScreenDump(console.screen().Cells(), SearchScreenArea);
        EXPECT_EQ(after.text, SearchScreenPicture) << "the wait window gives the screen back";

        // An explanation shorter than the one before leaves nothing of it.
        ShowExplanation(program, EntryRecord{"", "lange erste Zeile der Erklärung", "zweite", ""});
        ShowExplanation(program, EntryRecord{"", "kurz", "", ""});
        // The 29 columns are the 27 of the text line and the frame on both sides: "kurz" needs 23
        // blanks to wipe the longer line, and the frame must survive.
        EXPECT_EQ(RowText(12, 42, 29), "\xB3kurz" + std::string(23, ' ') + "\xB3");
        EXPECT_EQ(RowText(13, 43, 27), std::string(27, ' '));
        // Written text gets its own attribute: on the empty screen this cell is 1A, or 70 in
        // monochrome.
        EXPECT_EQ(console.screen().At(12, 43).attribute, mode == "F" ? 0x1C : 0x7F);
        // Closes the search screen, so that the next mode draws it from nothing.
        windows.CloseWindow();
    }
}

}  // namespace
}  // namespace wortfix
