// The offer of newer installed master data at start, on the headless screen:
// the window and its keys, the report after the update, the kept choice.
#include "shell/data_upgrade_offer.hh"

#include <algorithm>

#include "base/codepage.hh"
#include "records/data_upgrade.hh"
#include "records/private_library.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/master_sets.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"
#include "tools/wortfix-db/database_builder.hh"

namespace wortfix {
namespace {

constexpr ScreenRect OfferArea{.top = 8, .left = 16, .rows = 10, .columns = 48};

const std::string OfferPicture = TextBlock(R"(
┌──────────────────────────────────────────────┐
│       Neue Wortdaten sind installiert!       │
│                                              │
│  Mit F1 werden Ihre Datenbanken erneuert:    │
│  Ihre Privatbank und Ihre Korrekturen        │
│  bleiben erhalten, die alten Dateien in      │
│  einer Sicherung im Datenverzeichnis.        │
│                                              │
│  Mit ESC bleiben die alten Daten vorerst.    │
└──────────────────────────────────────────────┘
)");

void BuildSet(const std::filesystem::path& directory, const std::string& source)
{
    ASSERT_TRUE(BuildDatabases(source, directory).problems.empty());
}

// A data directory filled from the old set with an entry of the user's, the
// new set installed.
struct UpgradeOfferTest : ShellFixture {
    TemporaryDirectory data;
    TemporaryDirectory installed;
    DatabaseFiles data_files{data.path()};
    Program offering{console, windows, input, mouse, shell, data_files, search};

    void SetUp() override
    {
        ShellFixture::SetUp();
        BuildSet(installed.path(), OldMasterSource);
        BuildSet(data.path(), OldMasterSource);
        StampFilledDirectory(data.path(), *ReadMasterSet(installed.path()));
        ASSERT_TRUE(AddPrivateEntry(data_files, {"Hausboot", "schwimmt", "", ""}));
        BuildSet(installed.path(), NewMasterSource);
        shell.installed_data = installed.path();
        offering.TextScreen().SetColour(7, 1);
        offering.TextScreen().ClearScreen();
    }

    bool Offered() const { return UpgradeOffered(data.path(), *ReadMasterSet(installed.path())); }
};

TEST_F(UpgradeOfferTest, EscKeepsTheOldDataUntilTheInstalledDataChangeAndOtherKeysDoNothing)
{
    const auto before = DatabaseSnapshot(data.path());
    Script({Key(OrdinaryKey('x')), Key(Keys::Enter), Key(Keys::Esc)});
    OfferDataUpgrade(offering);
    ASSERT_EQ(Screens().size(), 3u) << "x and Enter are no answer";
    EXPECT_EQ(ScreenText(Screens()[0], OfferArea), OfferPicture);
    EXPECT_EQ(ScreenText(Screens()[2], OfferArea), OfferPicture);
    EXPECT_EQ(RowText(1, 21, 32), Cp437(" F1=AKTUALISIEREN,    ESC=SPÄTER"));
    EXPECT_EQ(RowText(9, 17, 46), std::string(46, ' ')) << "the window is closed";
    EXPECT_EQ(DatabaseSnapshot(data.path()), before);
    EXPECT_FALSE(Offered());

    Script({});
    OfferDataUpgrade(offering);
    EXPECT_TRUE(Screens().empty()) << "not offered again";
}

TEST_F(UpgradeOfferTest, F1UpdatesAndReportsTheCountsAndTheBackup)
{
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    OfferDataUpgrade(offering);
    ASSERT_EQ(Screens().size(), 2u);
    const auto backups = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data.path()))
            if (entry.path().filename().string().starts_with(BackupPrefix)) names.push_back(entry.path().filename());
        return names;
    }();
    ASSERT_EQ(backups.size(), 1u);
    std::string backup_row = "│              " + backups[0];
    backup_row.resize(backup_row.size() + 47 - 15 - backups[0].size(), ' ');
    EXPECT_EQ(ScreenText(Screens()[1], OfferArea), TextBlock(R"(
┌──────────────────────────────────────────────┐
│            Wortdaten aktualisiert            │
│                                              │
│  Übernommen: 1 Eintrag der Privatbank        │
│              und 0 Korrekturen               │
│  Als Eintrag der Privatbank erhalten:        │
│              0 Korrekturen                   │
│  Alte Dateien in                             │
)") + backup_row + "│\n" + "└──────────────────────────────────────────────┘\n");
    EXPECT_EQ(RowText(1, 21, 38), Cp437(" Mit beliebiger Taste zum Haupt-Menü !"));
    EXPECT_FALSE(Offered());
    DatabaseFiles updated(data.path());
    ASSERT_TRUE(updated.database.Open('Z'));
    EXPECT_EQ(updated.database.ReadRecord(101).term, FitField("Zebra", TermWidth));
}

TEST_F(UpgradeOfferTest, EscGivesUpAnUpdateThatWaitsForAnotherProcessAndTheOldDataStay)
{
    const auto before = DatabaseSnapshot(data.path());
    const HeldLock other(data / "WORTFIXH.DBS");
    // Esc arrives while the update waits.
    Script({[](HeadlessTerminal& t) {
                t.PushKey(Keys::F(1));
                t.PushKey(Keys::Esc);
            },
            Key(OrdinaryKey(' '))});
    terminal.keep_history = true;
    OfferDataUpgrade(offering);
    EXPECT_TRUE(std::any_of(terminal.history.begin(), terminal.history.end(), [](const CellGrid& grid) {
        return ScreenText(grid, {1, 21, 1, 41}) == "WORTFIXH.DBS belegt, warte... ESC=ABBRUCH\n";
    })) << "the wait is said in the message line";
    EXPECT_EQ(RowText(1, 21, 40), Cp437(" Nicht aktualisiert: Daten belegt! Taste"));
    EXPECT_EQ(RowText(9, 17, 46), std::string(46, ' ')) << "the window is closed";
    EXPECT_EQ(DatabaseSnapshot(data.path()), before);
    EXPECT_TRUE(Offered()) << "offered again at the next start";
}

}  // namespace
}  // namespace wortfix
