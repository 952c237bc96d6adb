// The correction end to end on a copy of the shipped data: look a term up,
// F6, mark the entry, rewrite its first explanation line, F2, look it up
// again and see the new line; the file holds it and nothing else changed.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/shipped_records.hh"

namespace wortfix::e2e {
namespace {

// Read in binary mode, so that the bytes compared are those on the disk. A file that cannot be
// opened gives an empty string, not an error.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Prompt and action cell must both match, so a screen still showing "Gefunden" or "Ändern" from
// the step before is not taken for a fresh one.
bool SearchScreenShown(const PtySession& s)
{
    return s.TextAt(1, 21, 41) == "Suchtext eingeben! <┘=START,  ESC=ABBRUCH" && s.TextAt(17, 54, 8) == "Vorgeben";
}

// The code cell of a record: its group and its number.
std::string CodeOf(std::string group, int record)
{
    std::string number = std::to_string(record);
    // Pads to four columns, so 104 gives "HA/ 104". The size is tested first because the
    // subtraction is unsigned and would wrap for a longer number. The result matches the cell for
    // records up to 9999, where the slash is kept.
    number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
    return group + "/" + number;
}

auto HitShown(int record, std::string line1)
{
    // The screen is read at the full 27 columns, so a shorter line needs its blanks: "Neue erste
    // Zeile" has 16 characters and gets 11. The predicate captures by value, as it outlives this
    // call.
    line1 = PaddedToColumns(line1, 27);
    return [=](const PtySession& s) {
        return s.TextAt(13, 11, 19) == "Haus               " && Shows(s.CellAt(13, 11), {15, 4}) &&
               s.TextAt(17, 63, 7) == CodeOf("HA", record) && s.TextAt(12, 43, 27) == line1 &&
               s.TextAt(17, 54, 8) == "Gefunden";
    };
}

// The byte sequences an xterm-like terminal sends for these keys.
const std::string F2 = "\x1bOQ";
const std::string F6 = "\x1b[17~";
const std::string Delete = "\x1b[3~";

TEST(Correction, ARewrittenLineIsStoredAndFoundByTheNextLookup)
{
    ShippedDataCopy data;
    const std::filesystem::path database = data.Path() / "WORTFIXH.DBS";
    // Taken before the program starts, as the state to compare with at the end.
    const std::string before = FileBytes(database);
    const ShippedRecords records(database);
    const int haus = records.RecordOf("Haus");
    // Record numbers start at 1; anything lower would make the offset computed from haus - 1 below
    // meaningless.
    ASSERT_GT(haus, 0);
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(StartAtMainMenu(session));
    // Each group of keys is followed by a wait for the screen it leads to, so that the next keys
    // are not sent to the wrong one.
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(SearchScreenShown, "the search screen"));
    ASSERT_TRUE(session.SendKeys("Haus\r"));
    ASSERT_TRUE(session.WaitFor(HitShown(haus, records.Line(haus, 1)), "the hit Haus"));

    ASSERT_TRUE(session.SendKeys(F6));
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) {
            return s.TextAt(13, 32, 9) == "<──Ändere" && s.TextAt(1, 21, 36) == " Bitte Auswählen!       ESC=ABBRUCH " &&
                   s.TextAt(17, 54, 8) == " Ändern " && s.TextAt(5, 43, 27) == "  *** Korrektur-Hilfe ***  ";
        },
        "the selection with the marker on the hit"));

    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(
        [&](const PtySession& s) {
            // With an empty group CodeOf gives the slash and the number; dropping the slash leaves
            // the four columns from 66 on.
            return s.TextAt(1, 21, 30) == " F2=SPEICHERN,    ESC=ABBRUCH " && s.TextAt(17, 66, 4) == CodeOf("", haus).substr(1);
        },
        "the editing of the record of Haus"));
    std::string keys;
    // One Delete for each of the line's 27 columns empties it whatever its length was.
    for (int i = 0; i < 27; ++i) keys += Delete;
    ASSERT_TRUE(session.SendKeys(keys + "Neue erste Zeile"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.TextAt(12, 43, 16) == "Neue erste Zeile"; },
                                "the new line on the screen"));
    ASSERT_TRUE(session.SendKeys(F2));
    ASSERT_TRUE(session.WaitFor(SearchScreenShown, "a fresh search screen after storing"));

    ASSERT_TRUE(session.SendKeys("Haus\r"));
    ASSERT_TRUE(session.WaitFor(HitShown(haus, "Neue erste Zeile"), "the hit Haus with its new line"));

    // The record of Haus holds the new line1, its term and other lines as before;
    // every other byte of the file is unchanged.
    const std::string after = FileBytes(database);
    // Read while the program is still running, so the change must already be in the file and not
    // wait for the exit. Storing overwrites in place and keeps the size.
    ASSERT_EQ(after.size(), before.size());
    std::string expected = before;
    expected.replace(static_cast<std::size_t>(haus - 1) * ShippedRecords::RecordSize + ShippedRecords::TermWidth, 27, "Neue erste Zeile           ");
    EXPECT_EQ(after, expected);
    ASSERT_TRUE(session.SendKeys("\x1b"));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
}

TEST(FullTextSearch, FindsTheKeyInAnotherTermAndEndsWithTheClosingNotice)
{
    ShippedDataCopy data;
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(SearchScreenShown, "the search screen"));
    const int chef = ShippedRecords(data.File("WORTFIXR.DBS")).RecordOf("Rathauschef");
    ASSERT_GT(chef, 0);
    // The key is only the beginning of the term, so the lookup and the full-text search can both
    // find the same record.
    ASSERT_TRUE(session.SendKeys("Rathaus\r"));
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(17, 63, 7) == CodeOf("RA", chef); },
                                "the lookup's hit Rathauschef"));
    ASSERT_TRUE(session.SendKeys("\x1bOS"));  // F4: on to the end of the lookup
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.TextAt(7, 26, 36) == " --- Schnellsuche  ist  beendet --- "; },
                                "the end window of the lookup"));

    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(
        [&](const PtySession& s) {
            return s.TextAt(13, 26, 27) == "TASTE=Weitersuche, ESC=ENDE" && s.TextAt(8, 26, 27) == "Rathauschef                " &&
                   s.TextAt(17, 63, 7) == CodeOf("RA", chef) && s.TextAt(17, 54, 8) == "Gefunden";
        },
        "the full-text hit Rathauschef"));
    // Columns 26 to 32 hold the seven letters of the key "Rathaus"; the "c" in column 33 has
    // another colour, so just the match is highlighted.
    for (int column = 26; column <= 32; ++column) EXPECT_TRUE(Shows(session.CellAt(8, column), {10, 7})) << column;
    EXPECT_TRUE(Shows(session.CellAt(8, 33), {14, 7}));

    // Any key but Esc goes on with the search, which finds nothing more and ends with the code
    // cell at Z.
    ASSERT_TRUE(session.SendKeys(" "));
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) {
            return s.TextAt(8, 26, 27) == "          Das Ende         " &&
                   s.TextAt(1, 21, 30) == " Bitte beliebige Taste drücken" && s.TextAt(17, 63, 1) == "Z";
        },
        "the closing notice after Z"));
    ASSERT_TRUE(session.SendKeys(" "));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
}

}  // namespace
}  // namespace wortfix::e2e
