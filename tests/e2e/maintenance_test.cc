// The maintenance entries of the main menu on a copy of the shipped data:
// adding a term that the search then finds, the export of the private
// library, the demonstration and the notes of the information menu.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/e2e/wortfix_session.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/shipped_data_copy.hh"

namespace wortfix::e2e {
namespace {

const std::string F1 = "\x1bOP";
const std::string F2 = "\x1bOQ";

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

std::string Record(const std::string& term, const std::string& line)
{
    std::string record = term;
    record.resize(19, ' ');
    std::string rest = line;
    rest.resize(81, ' ');
    return record + rest;
}

// The main-menu entry `entry`, from the bar on entry 1.
bool Choose(WortfixSession& session, int entry)
{
    for (int i = 1; i < entry; ++i)
        if (!session.Down()) return false;
    return session.SendKeys("\r");
}

// From the start to the entry form with the test's term and explanation
// typed and F2 pressed: the form shows the term in capitals, ready to store.
::testing::AssertionResult TypeTheTestTerm(WortfixSession& session)
{
    if (auto started = StartAtMainMenu(session); !started) return started;
    if (!Choose(session, MainMenuEntryOf(Feature::AddTerms)))
        return ::testing::AssertionFailure() << "the program took no keys";
    auto form = session.WaitFor([](const PtySession& s) { return s.TextAt(1, 21, 16) == " Daten eingeben!"; },
                                "the entry form");
    if (!form) return form;
    if (!session.SendKeys("quxwortfix\rTesteintrag zum Finden\r\r\r" + F2))
        return ::testing::AssertionFailure() << "the program took no keys";
    return session.WaitFor([](const PtySession& s) { return s.TextAt(20, 44, 10) == "QUXWORTFIX"; },
                           "the term in capitals");
}

TEST(Maintenance, AnAddedTermIsFoundByTheSearch)
{
    ShippedDataCopy data;
    const auto before = std::filesystem::file_size(data.File("WORTFIXQ.DBS"));
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(TypeTheTestTerm(session));
    EXPECT_EQ(session.TextAt(20, 28, 8), "WORTFIXQ");
    ASSERT_TRUE(session.Down() && session.SendKeys("\r"));  // "Begriff speichern"
    const std::string number = std::to_string(before / 100 + 1);
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(20, 42 - number.size(), number.size()) == number; },
                                "the record number"));
    EXPECT_EQ(std::filesystem::file_size(data.File("WORTFIXQ.DBS")), before + 100);
    ASSERT_TRUE(session.Down() && session.SendKeys("\r"));  // "E N D E"
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));

    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::StartSearch)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Suchtext eingeben!"); }, "the search"));
    ASSERT_TRUE(session.SendKeys("Quxw\r"));
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) { return s.Contains("Testeintrag zum Finden") && s.Contains("Mit Pfeiltasten oder der Maus"); },
        "the added term found in the private library"));
}

// Another process holds the database while the term is stored: the message
// line says what is waited for, Esc gives it up, the typed entry stays in the
// form and nothing is written.
TEST(Maintenance, AStoreThatWaitsForAHeldDatabaseIsGivenUpWithEsc)
{
    ShippedDataCopy data;
    const std::string before = FileBytes(data.File("WORTFIXQ.DBS"));
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(TypeTheTestTerm(session));
    const HeldLock other(data.File("WORTFIXQ.DBS"));
    ASSERT_TRUE(session.Down() && session.SendKeys("\r"));  // "Begriff speichern"
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) { return s.TextAt(1, 21, 41) == "WORTFIXQ.DBS belegt, warte... ESC=ABBRUCH"; },
        "the wait on the message line"));
    ASSERT_TRUE(session.SendKeys("\x1b"));
    ASSERT_TRUE(session.WaitFor(
        [](const PtySession& s) { return s.TextAt(1, 21, 37) == " Nicht gespeichert: Datenbank belegt!"; },
        "the store given up"));
    EXPECT_TRUE(session.Contains("Testeintrag zum Finden")) << "the typed entry stays";
    EXPECT_EQ(FileBytes(data.File("WORTFIXQ.DBS")), before);
}

TEST(Maintenance, ExportsThePrivateEntriesIntoTheExportDirectory)
{
    ShippedDataCopy data;
    const std::string q = Record("Quxa", "eins") + Record("Quxb", "zwei");
    const std::string x = Record("Xaver", "drei");
    AppendBytes(data.File("WORTFIXQ.DBS"), q);
    AppendBytes(data.File("WORTFIXX.DBS"), x);
    ScratchDirectory stick;
    WortfixSession session({.animations = false, .data_directory = data.Path(),
                            .environment = {{"WORTFIX_EXPORT_DIR", stick.Path().string()}}});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::ExportPrivate)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Mit F1= Kopieren"); }, "the offer"));
    EXPECT_EQ(session.TextAt(13, 26, 8), "WORTFIXZ");
    EXPECT_EQ(session.TextAt(13, 48, 7), "    300");
    ASSERT_TRUE(session.SendKeys(F1));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("--- Programm wurde beendet ---"); },
                                "the copy finished"));
    EXPECT_EQ(FileBytes(stick.Path() / "PRIVAT-Q.DB0"), q);
    EXPECT_EQ(FileBytes(stick.Path() / "PRIVAT-X.DB0"), x);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(stick.Path())) ++files;
    EXPECT_EQ(files, 2u);
    EXPECT_FALSE(std::filesystem::exists(session.Scratch() / "PRIVAT-Q.DB0"));
    ASSERT_TRUE(session.SendKeys(" "));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));

    // Once the program has ended, the shell's screen names where the files went.
    ASSERT_TRUE(Choose(session, EndEntry));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status && status->exited && status->code == 0) << session.Describe();
    std::string shown;
    for (int row = 1; row <= session.Rows(); ++row) shown += session.RowText(row);
    EXPECT_NE(shown.find("WORTFIX: Die Privatbank steht in PRIVAT-Q.DB0, PRIVAT-X.DB0 im Verzeichnis " +
                         stick.Path().string() + "."),
              std::string::npos)
        << session.Describe();
}

TEST(Maintenance, AMissingExportDirectoryEndsWithAReportAndNoSuccess)
{
    ShippedDataCopy data;
    AppendBytes(data.File("WORTFIXQ.DBS"), Record("Quxa", "eins"));
    ScratchDirectory parent;
    WortfixSession session({.animations = false, .data_directory = data.Path(),
                            .environment = {{"WORTFIX_EXPORT_DIR", (parent.Path() / "fehlt").string()}}});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::ExportPrivate)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Mit F1= Kopieren"); }, "the offer"));
    ASSERT_TRUE(session.SendKeys(F1));
    const auto status = session.WaitExit();
    ASSERT_TRUE(status) << session.Describe();
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    EXPECT_FALSE(session.Modes().alternate_screen);
    // The report names the file; a long path wraps it over rows.
    std::string report;
    for (int row = 1; row <= session.Rows(); ++row) report += session.RowText(row);
    EXPECT_NE(report.find("fehlt/PRIVAT-Q.DB0"), std::string::npos) << session.Describe();
    EXPECT_EQ(report.find("Programm wurde beendet"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(parent.Path() / "fehlt"));
}

TEST(Maintenance, TheDemonstrationRunsUntilF1)
{
    ShippedDataCopy data;
    WortfixSession session({.animations = false, .data_directory = data.Path(),
                            .environment = {{"WORTFIX_DEMO_PAUSE", "5"}}});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::DemoBrowser)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.TextAt(10, 13, 10) == " WORTFIXA "; }, "the demo"));
    // It moves on by itself: the record number grows.
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return std::atoi(s.TextAt(14, 21, 4).c_str()) >= 120; },
                                "twenty steps"));
    EXPECT_EQ(session.TextAt(10, 55, 14), " F1 = E N D E ");
    ASSERT_TRUE(session.SendKeys(F1));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu after F1"));
    // Esc ends it too, for the terminals that keep F1 for their own help.
    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::DemoBrowser)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.TextAt(10, 13, 10) == " WORTFIXA "; }, "the demo again"));
    ASSERT_TRUE(session.SendKeys("\x1b"));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu after Esc"));
}

TEST(Maintenance, TheNotesPageLineByLineAndAPageAtATime)
{
    ShippedDataCopy data;
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    ASSERT_TRUE(StartAtMainMenu(session));
    ASSERT_TRUE(Choose(session, MainMenuEntryOf(Feature::InfoMenu)));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Hinweise  zum WORTFIX"); }, "the menu"));
    ASSERT_TRUE(session.SendKeys("\r"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.Contains("Mit Pfeiltasten/Maus = Bl"); }, "the notes"));
    ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return s.TextAt(7, 11, 58) != std::string(58, ' '); },
                                "the first line"));
    const std::string first = session.TextAt(7, 11, 58);
    const std::string second = session.TextAt(8, 11, 58);
    ASSERT_TRUE(session.Down());
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(7, 11, 58) == second; }, "one line on"));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(7, 11, 58) == first; }, "and back"));
    // A page at a time with PgDn and PgUp: thirteen lines on, the last line
    // of the window stands just above its new top.
    const std::string last = session.TextAt(19, 11, 58);
    ASSERT_TRUE(session.SendKeys("\x1b[6~"));
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(7, 11, 58) != first; }, "a page on"));
    ASSERT_TRUE(session.Up());
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(7, 11, 58) == last; }, "a line back"));
    ASSERT_TRUE(session.SendKeys("\x1b[5~"));
    ASSERT_TRUE(session.WaitFor([&](const PtySession& s) { return s.TextAt(7, 11, 58) == first; }, "a page back"))
        << "thirteen lines back from one line below the first: the first again, never above it";
    ASSERT_TRUE(session.SendKeys("\x1b"));
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu after Esc"));
}

}  // namespace
}  // namespace wortfix::e2e
