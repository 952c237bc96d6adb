// The term search end to end on the shipped data: type a term, see the first
// hit with its neighbours, explanation and record number, browse, go on to
// the next hit and leave for the main menu.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/shipped_records.hh"

namespace wortfix::e2e {
namespace {

bool SearchScreenShown(const ScreenView& screen)
{
    return screen.TextAt(1, 21, 41) == "Suchtext eingeben! <┘=START,  ESC=ABBRUCH" &&
           screen.TextAt(19, 50, 13) == "SUCHE BEGRIFF" && screen.TextAt(17, 54, 8) == "Vorgeben" &&
           screen.TextAt(23, 75, 1) == "▓";
}

// The bar on screen row `row` over `term`, the record number in the code
// cell and the first explanation line.
auto HitShown(int row, std::string term, std::string code, std::string line1)
{
    term = PaddedToColumns(term, 19);
    line1 = PaddedToColumns(line1, 27);
    return [=](const PtySession& s) {
        return s.TextAt(row, 11, 19) == term && Shows(s.CellAt(row, 11), {15, 4}) && Shows(s.CellAt(row, 29), {15, 4}) &&
               s.TextAt(17, 63, 7) == code && s.TextAt(12, 43, 27) == line1 && s.TextAt(13, 42, 1) == "┤" &&
               s.TextAt(17, 54, 8) == "Gefunden" &&
               s.TextAt(1, 21, 41) == "Mit Pfeiltasten oder der Maus blättern ! ";
    };
}

TEST(TermSearch, FindsATermShowsItsNeighboursAndBrowses)
{
    ShippedDataCopy data;
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(SearchScreenShown, "the search screen"));

    // What the records around "Haus" hold comes from the shipped data.
    const ShippedRecords records(data.File("WORTFIXH.DBS"));
    const int haus = records.RecordOf("Haus");
    ASSERT_GT(haus, 8);
    ASSERT_LE(haus + 7, records.Count());
    const auto code = [](int record) { return "HA/" + std::string(record < 1000 ? " " : "") + std::to_string(record); };

    ASSERT_TRUE(session.SendKeys("Haus\r"));
    ASSERT_TRUE(session.WaitFor(HitShown(13, "Haus", code(haus), records.Line(haus, 1)), "the first hit"));
    EXPECT_EQ(session.TextAt(13, 32, 11), "<─────────┤");
    for (const auto& [row, record] : {std::pair{5, haus - 8}, {12, haus - 1}, {14, haus + 1}, {20, haus + 7}}) {
        std::string term = records.Term(record);
        term = PaddedToColumns(term, 19);
        EXPECT_EQ(session.TextAt(row, 11, 19), term) << row;
    }
    EXPECT_EQ(session.TextAt(17, 43, 10), "Stammbank ");
    EXPECT_EQ(session.TextAt(20, 47, 19), "Haus               ");

    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor(HitShown(14, records.Term(haus + 1), code(haus + 1), records.Line(haus + 1, 1)),
                                "the bar one row down"));
    EXPECT_EQ(session.TextAt(14, 32, 5), "<───┘");
    EXPECT_EQ(session.TextAt(13, 36, 7), "┌─────┤");

    // F4 goes on after the hit, not after the record under the bar.
    ASSERT_TRUE(session.SendKeys("\x1bOS"));
    ASSERT_TRUE(session.WaitFor(HitShown(13, records.Term(haus + 1), code(haus + 1), records.Line(haus + 1, 1)),
                                "the next hit"));

    // The first report only places the mouse; moved one row down, it moves
    // the bar; the right button leaves.
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, 9, 40, PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::None, 10, 40, PtySession::MouseAction::Motion));
    ASSERT_TRUE(session.WaitFor(HitShown(14, records.Term(haus + 2), code(haus + 2), records.Line(haus + 2, 1)),
                                "the bar moved by the mouse"));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Right, 10, 40, PtySession::MouseAction::Press));
    ASSERT_TRUE(session.SendMouseSgr(PtySession::MouseButton::Right, 10, 40, PtySession::MouseAction::Release));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu after the right button"));
    EXPECT_EQ(HighlightedEntry(session, ColourLook), 1);
}

// A term given with --suche or -s is typed into the search once the start-up
// notice is answered: the same hit as typing it, in the field as typed, and
// Esc leads to the main menu as usual.
TEST(TermSearch, ATermFromTheCommandLineIsLookedUpAsIfTyped)
{
    ShippedDataCopy data;
    const ShippedRecords records(data.File("WORTFIXH.DBS"));
    const int haus = records.RecordOf("Haus");
    const auto code = "HA/" + std::string(haus < 1000 ? " " : "") + std::to_string(haus);
    const std::vector<std::vector<std::string>> calls = {{"--suche", "Haus"}, {"-s", "haus"}, {"f", "-s", "Haus"}};
    for (const auto& arguments : calls) {
        SCOPED_TRACE(arguments.front());
        WortfixSession session({.arguments = arguments, .animations = false, .data_directory = data.Path()});
        ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
        ASSERT_TRUE(session.SendKeys(" "));
        ASSERT_TRUE(session.WaitFor(HitShown(13, "Haus", code, records.Line(haus, 1)), "the hit"));
        EXPECT_EQ(session.TextAt(20, 47, 19), PaddedToColumns(arguments.back(), 19)) << "the field as typed";
        ASSERT_TRUE(session.SendKeys("\x1b"));
        ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu after Esc"));
    }
}

// A database cut in the middle of a record is named on the message line,
// with the way to the details, before the lookup goes on over its whole
// records.
TEST(TermSearch, ACutDatabaseIsNamedBeforeItsWholeRecordsAreSearched)
{
    ShippedDataCopy data;
    const ShippedRecords records(data.File("WORTFIXH.DBS"));
    const int haus = records.RecordOf("Haus");
    std::filesystem::resize_file(data.File("WORTFIXH.DBS"), std::filesystem::file_size(data.File("WORTFIXH.DBS")) - 30);
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor(SearchScreenShown, "the search screen"));
    ASSERT_TRUE(session.SendKeys("Haus\r"));
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) { return s.TextAt(1, 21, 41) == "WORTFIXH.DBS beschädigt! wortfix-db check"; },
        "the notice naming the cut file"));
    ASSERT_TRUE(session.SendKeys(" "));
    const auto code = "HA/" + std::string(haus < 1000 ? " " : "") + std::to_string(haus);
    ASSERT_TRUE(session.WaitFor(HitShown(13, "Haus", code, records.Line(haus, 1)), "the hit after the notice"));
}

}  // namespace
}  // namespace wortfix::e2e
