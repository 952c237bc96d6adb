// Newer installed master data reaching a user's directory, end to end: an
// installation of its own (the program and the data tool in PREFIX/bin, the
// master data in PREFIX/share/wortfix/master), a per-user directory filled
// from the old set, private entries and corrections made through the
// program, the new set installed, the offer at the next start, and every
// record compared; the choice to keep the old data, the data tool's upgrade
// and undo, a directory without a stamp, and a kill during the update.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "records/entry_record.hh"
#include "records/term_index.hh"
#include "tests/e2e/wortfix_session.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/master_sets.hh"

namespace wortfix::e2e {
namespace {

const std::string F1 = "\x1bOP";
const std::string F2 = "\x1bOQ";
const std::string F6 = "\x1b[17~";
const std::string Delete = "\x1b[3~";

struct ToolOutput {
    int status = -1;
    std::string out;
};

class Installation {
public:
    Installation()
    {
        std::filesystem::create_directories(Bin());
        std::filesystem::create_directories(Xdg());
        std::filesystem::copy_file(WortfixBinary(), Bin() / "wortfix");
        std::filesystem::copy_file(WORTFIX_DB_BINARY, Bin() / "wortfix-db");
        Install(OldMasterSource);
    }

    // The master data of source, where the program looks for them.
    void Install(const std::string& source) { Build(source, Master()); }

    void Build(const std::string& source, const std::filesystem::path& directory)
    {
        const auto file = scratch_.Path() / "source.tsv";
        std::ofstream(file) << source;
        ASSERT_EQ(Tool("build '" + file.string() + "' '" + directory.string() + "'").status, 0);
    }

    // The installed data tool, as the user runs it: no WORTFIX_DATA.
    ToolOutput Tool(const std::string& arguments) const
    {
        const auto out = scratch_.Path() / "tool-out";
        const std::string command = "env -u WORTFIX_DATA XDG_DATA_HOME='" + Xdg().string() + "' LANG=C.UTF-8 '" +
                                    (Bin() / "wortfix-db").string() + "' " + arguments + " >'" + out.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out)};
    }

    WortfixOptions Options() const
    {
        return {.animations = false,
                .data_directory = Data(),
                .environment = {{"XDG_DATA_HOME", Xdg().string()}},
                .program = Bin() / "wortfix",
                .per_user_data = true};
    }

    std::filesystem::path Bin() const { return scratch_.Path() / "prefix" / "bin"; }
    std::filesystem::path Master() const { return scratch_.Path() / "prefix" / "share" / "wortfix" / "master"; }
    std::filesystem::path Xdg() const { return scratch_.Path() / "xdg"; }
    std::filesystem::path Data() const { return Xdg() / "wortfix"; }

    // The databases source builds, with the private entries appended in
    // their order through the data tool.
    std::map<std::string, std::string> Expected(const std::string& source,
                                                const std::map<char, std::vector<std::vector<std::string>>>& privates)
    {
        const auto directory = scratch_.Path() / "expected";
        std::filesystem::remove_all(directory);
        Build(source, directory);
        for (const auto& [letter, entries] : privates) {
            for (const auto& entry : entries) {
                std::string arguments = "add --dir '" + directory.string() + "'";
                for (const auto& field : entry) arguments += " '" + field + "'";
                EXPECT_EQ(Tool(arguments).status, 0) << arguments;
            }
        }
        return DatabaseSnapshot(directory);
    }

private:
    ScratchDirectory scratch_;
};

bool Choose(WortfixSession& session, int entry)
{
    for (int i = 1; i < entry; ++i)
        if (!session.Down()) return false;
    return session.SendKeys("\r");
}

std::string Field(const std::string& text, std::size_t width)
{
    std::string field = text;
    field.resize(width, ' ');
    return field;
}

::testing::AssertionResult AddEntry(WortfixSession& session, const std::string& term, const std::string& line1)
{
    if (!Choose(session, 2)) return ::testing::AssertionFailure() << "no main menu";
    if (auto form = session.WaitFor([](const PtySession& s) { return s.TextAt(1, 21, 16) == " Daten eingeben!"; },
                                    "the entry form");
        !form)
        return form;
    session.SendKeys(term + "\r" + line1 + "\r\r\r" + F2);
    if (auto menu = session.WaitFor([](const PtySession& s) { return s.Contains("Begriff speichern"); }, "the menu");
        !menu)
        return menu;
    session.Down();
    session.SendKeys("\r");
    if (auto stored = session.WaitFor([](const PtySession& s) { return s.Contains("Nächste Eingabe"); }, "stored");
        !stored)
        return stored;
    session.Down();
    session.SendKeys("\r");
    return session.WaitFor(MainMenuIn(ColourLook), "the main menu after adding " + term);
}

::testing::AssertionResult Correct(WortfixSession& session, const std::string& term, const std::string& line1)
{
    const auto search_screen = [](const PtySession& s) { return s.TextAt(1, 21, 18) == "Suchtext eingeben!"; };
    if (!Choose(session, 1)) return ::testing::AssertionFailure() << "no main menu";
    if (auto shown = session.WaitFor(search_screen, "the search screen"); !shown) return shown;
    session.SendKeys(term + "\r");
    if (auto hit = session.WaitFor(
            [&](const PtySession& s) {
                return s.TextAt(13, 11, 19) == Field(term, 19) && s.TextAt(17, 54, 8) == "Gefunden";
            },
            "the hit " + term);
        !hit)
        return hit;
    session.SendKeys(F6);
    if (auto marked = session.WaitFor([](const PtySession& s) { return s.TextAt(13, 32, 9) == "<──Ändere"; },
                                      "the marker");
        !marked)
        return marked;
    session.SendKeys("\r");
    if (auto editing = session.WaitFor(
            [](const PtySession& s) { return s.TextAt(1, 21, 30) == " F2=SPEICHERN,    ESC=ABBRUCH "; }, "editing");
        !editing)
        return editing;
    std::string keys;
    for (int i = 0; i < 27; ++i) keys += Delete;
    session.SendKeys(keys + line1);
    if (auto typed = session.WaitFor([&](const PtySession& s) { return s.TextAt(12, 43, static_cast<int>(line1.size())) == line1; },
                                     "the new line");
        !typed)
        return typed;
    session.SendKeys(F2);
    if (auto again = session.WaitFor(search_screen, "the search screen after storing"); !again) return again;
    session.SendKeys("\x1b");
    return session.WaitFor(MainMenuIn(ColourLook), "the main menu after correcting " + term);
}

::testing::AssertionResult End(WortfixSession& session)
{
    if (!Choose(session, 6)) return ::testing::AssertionFailure() << "no main menu";
    if (!session.WaitExit()) return ::testing::AssertionFailure() << "the program did not end\n" << session.Describe();
    return ::testing::AssertionSuccess();
}

bool OfferShown(const PtySession& s)
{
    return s.TextAt(9, 24, 32) == "Neue Wortdaten sind installiert!" &&
           s.TextAt(1, 21, 32) == " F1=AKTUALISIEREN,    ESC=SPÄTER";
}

bool UpdateDone(const PtySession& s)
{
    return s.TextAt(9, 29, 22) == "Wortdaten aktualisiert" &&
           s.TextAt(1, 21, 38) == " Mit beliebiger Taste zum Haupt-Menü !";
}

::testing::AssertionResult StartAtOffer(WortfixSession& session)
{
    if (auto notice = session.WaitFor(NoticeShown, "the start-up notice"); !notice) return notice;
    session.SendKeys(" ");
    return session.WaitFor(OfferShown, "the offer of the new data");
}

TEST(DataUpgrade, PrivateEntriesAndCorrectionsMadeInTheProgramReachTheNewDataRecordForRecord)
{
    Installation installation;
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session)) << "a fresh fill offers nothing";
        for (const UserEntry& entry : UserPrivateEntries) ASSERT_TRUE(AddEntry(session, entry.term, entry.line1));
        for (const UserEntry& correction : UserCorrections)
            ASSERT_TRUE(Correct(session, correction.term, correction.line1));
        ASSERT_TRUE(End(session));
    }
    const auto before = DatabaseSnapshot(installation.Data());
    installation.Install(NewMasterSource);
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtOffer(session));
        EXPECT_EQ(DatabaseSnapshot(installation.Data()), before) << "the offer changes nothing";
        session.SendKeys(F1);
        ASSERT_TRUE(session.WaitFor(UpdateDone, "the report of the update"));
        EXPECT_EQ(session.TextAt(11, 31, 26), "2 Einträge der Privatbank ");
        EXPECT_EQ(session.TextAt(12, 31, 18), "und 2 Korrekturen ");
        EXPECT_EQ(session.TextAt(14, 31, 12), "1 Korrektur ");
        EXPECT_EQ(session.TextAt(16, 31, 10), "Sicherung-");
        const std::string backup = session.TextAt(16, 31, 25);
        session.SendKeys(" ");
        ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
        EXPECT_EQ(SnapshotDifferences(installation.Expected(UpdatedMasterSource, UpdatedPrivateEntries),
                                      DatabaseSnapshot(installation.Data())),
                  "");
        EXPECT_EQ(SnapshotDifferences(before, DatabaseSnapshot(installation.Data() / backup)), "");
        ASSERT_TRUE(End(session));
    }
    WortfixSession session(installation.Options());
    EXPECT_TRUE(StartAtMainMenu(session)) << "updated: nothing more to offer";
}

TEST(DataUpgrade, KeepingTheOldDataIsRememberedUntilTheInstalledDataChangeAndTheToolUpdatesAndUndoes)
{
    Installation installation;
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session));
        ASSERT_TRUE(End(session));
    }
    const auto old_set = DatabaseSnapshot(installation.Data());
    installation.Install(NewMasterSource);
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtOffer(session));
        session.SendKeys("\x1b");
        ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu with the old data"));
        ASSERT_TRUE(End(session));
    }
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session)) << "the kept old data are not offered again";
        ASSERT_TRUE(End(session));
    }
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), old_set);

    {
        // A database another process holds: the tool says so, gives up after
        // its --wait and changes nothing.
        const HeldLock other(installation.Data() / "WORTFIXH.DBS");
        const ToolOutput waited = installation.Tool("upgrade --wait 1");
        EXPECT_EQ(waited.status, 1) << waited.out;
        EXPECT_TRUE(waited.out.starts_with("wortfix-db: WORTFIXH.DBS wird gerade von einem anderen Vorgang benutzt – "
                                           "warte …\n"))
            << waited.out;
        EXPECT_EQ(DatabaseSnapshot(installation.Data()), old_set);
    }
    const ToolOutput upgraded = installation.Tool("upgrade");
    EXPECT_EQ(upgraded.status, 0) << upgraded.out;
    EXPECT_TRUE(upgraded.out.starts_with("Wortdaten aktualisiert: 0 Einträge der Privatbank und 0 Korrekturen "
                                         "übernommen, 0 Korrekturen als Eintrag der Privatbank erhalten; die alten "
                                         "Dateien liegen in Sicherung-"))
        << upgraded.out;
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), DatabaseSnapshot(installation.Master()));
    const ToolOutput undone = installation.Tool("upgrade --undo");
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), old_set);

    installation.Install(NewMasterSource + "Igel\tstachelig\n");
    WortfixSession session(installation.Options());
    EXPECT_TRUE(StartAtOffer(session)) << "other installed data are offered again";
}

TEST(DataUpgrade, TheToolsUpgradeGivesADirectoryTheProgramFilledItsTermIndex)
{
    Installation installation;
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session));
        ASSERT_TRUE(End(session));
    }
    EXPECT_FALSE(std::filesystem::exists(installation.Data() / TermIndexFileName)) << "the program writes none";
    const auto filled = DatabaseSnapshot(installation.Data());
    const ToolOutput upgraded = installation.Tool("upgrade");
    EXPECT_EQ(upgraded.status, 0) << upgraded.out;
    const auto index = TermIndex::Open(installation.Data());
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->CoversAll());
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), filled) << "the databases as they were";
}

TEST(DataUpgrade, ADirectoryWithoutAStampKeepsWhatTheNewDataLack)
{
    // Filled by hand from the old set, with an entry of the user's, and no
    // stamp: B and H hold the new set's terms in their places and count as
    // filled from it (their differing records as corrections); in A, D and Z
    // the terms differ, and every record the new set lacks is kept.
    Installation installation;
    installation.Build(OldMasterSource, installation.Data());
    ASSERT_EQ(installation.Tool("add --dir '" + installation.Data().string() + "' Hausboot schwimmt").status, 0);
    installation.Install(NewMasterSource);
    WortfixSession session(installation.Options());
    ASSERT_TRUE(StartAtOffer(session));
    session.SendKeys(F1);
    ASSERT_TRUE(session.WaitFor(UpdateDone, "the report of the update"));
    EXPECT_EQ(session.TextAt(11, 31, 26), "1 Eintrag der Privatbank  ");
    session.SendKeys(" ");
    ASSERT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu"));
    std::string master = NewMasterSource;
    master.replace(master.find("Birne\tFrucht des\tBirnbaums"), 26, "Birne\tFrucht\t(alt)");
    master.replace(master.find("\tzum Wohnen\tund Arbeiten"), 24, "\tzum Wohnen");
    const std::map<char, std::vector<std::vector<std::string>>> privates = {
        {'D', {{"Dach", "oberer Abschluss", "eines Hauses", ""}}},
        {'H', {{"Hausboot", "schwimmt", "", ""}}},
        {'Z', {{"Zaun", "Grenze aus Latten", "", ""}}},
    };
    EXPECT_EQ(SnapshotDifferences(installation.Expected(master, privates), DatabaseSnapshot(installation.Data())), "");
}

// The update's own files as the installed tool meets them: a directory or a
// FIFO where the stamp goes neither aborts nor blocks the tool; a file where
// its working directory goes is named with the way out.
TEST(DataUpgrade, TheToolHandlesWhatStandsWhereItsOwnFilesGo)
{
    Installation installation;
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session));
        ASSERT_TRUE(End(session));
    }
    installation.Install(NewMasterSource);
    const auto stamp = installation.Data() / ".wortfix-stamp";
    const auto staging = installation.Data() / ".wortfix-update";
    const auto old_set = DatabaseSnapshot(installation.Data());

    std::filesystem::remove(stamp);
    std::filesystem::create_directory(stamp);
    ToolOutput result = installation.Tool("upgrade");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out, "wortfix-db: Der Stempel " + stamp.string() +
                              " ist ein Verzeichnis, keine gewöhnliche Datei und lässt sich nicht durch einen neuen "
                              "ersetzen. Bitte ihn umbenennen oder entfernen und die Aktualisierung wiederholen.\n"
                              "wortfix-db: es wurde nichts geändert\n");
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), old_set);
    std::filesystem::remove(stamp);

    WriteBytes(staging, "");
    result = installation.Tool("upgrade");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("dort liegt aber eine Datei. Bitte .wortfix-update entfernen"), std::string::npos)
        << result.out;
    EXPECT_EQ(DatabaseSnapshot(installation.Data()), old_set);
    std::filesystem::remove(staging);

    ASSERT_EQ(::mkfifo(stamp.c_str(), 0644), 0);
    result = installation.Tool("upgrade");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(result.out.starts_with("Der Stempel " + stamp.string() + " ist ein FIFO, keine gewöhnliche Datei; "))
        << result.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(stamp)));
}

TEST(DataUpgrade, AKillDuringTheUpdateLeavesTheOldDataOfferedAgainOrTheNewData)
{
    Installation installation;
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtMainMenu(session));
        ASSERT_TRUE(AddEntry(session, "Hausboot", "schwimmt"));
        ASSERT_TRUE(End(session));
    }
    const auto old_set = DatabaseSnapshot(installation.Data());
    installation.Install(NewMasterSource);
    const auto new_set = installation.Expected(NewMasterSource, {{'H', {{"Hausboot", "schwimmt", "", ""}}}});
    {
        WortfixSession session(installation.Options());
        ASSERT_TRUE(StartAtOffer(session));
        session.SendKeys(F1);
        ASSERT_TRUE(session.WaitFor(
            [](const PtySession& s) { return s.TextAt(1, 21, 38) == " Bitte warten!    Erneuere Datenbanken"; },
            "the update under way"));
        session.Signal(SIGKILL);
        session.WaitExit();
    }
    WortfixSession session(installation.Options());
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));
    const auto now = DatabaseSnapshot(installation.Data());
    session.SendKeys(" ");
    if (now == old_set) {
        EXPECT_TRUE(session.WaitFor(OfferShown, "the offer again, the old data untouched"));
    } else {
        EXPECT_EQ(SnapshotDifferences(new_set, now), "") << "neither the old set nor the new one";
        EXPECT_TRUE(session.WaitFor(MainMenuIn(ColourLook), "the main menu on the new data"));
    }
}

}  // namespace
}  // namespace wortfix::e2e
