#include "maintenance/export_private.hh"

#include <algorithm>
#include <cstdlib>

#include "base/file_error.hh"
#include "records/database_files.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/maintenance_fixture.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/settings_fixture.hh"

namespace wortfix {
namespace {

struct ExportPrivateTest : MaintenanceFixture {
    std::string database_a = DatabaseBytes({"Abend", "Acker", "Adler"}, {"Amsel", "Anker", "Apfel"});
    // Header blank: every record counts as private.
    std::string database_b = RecordBytes("Bach", "eins") + RecordBytes("Berg", "zwei");
    std::string database_c = DatabaseBytes({"Chor"}, {});

    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        std::filesystem::create_directory(directory / "start");
        shell.export_directory = directory / "start";
        WriteBytes(Database('A'), database_a);
        WriteBytes(Database('B'), database_b);
        WriteBytes(Database('C'), database_c);
    }
    std::filesystem::path ExportFile(char letter) const
    {
        return directory / "start" / (std::string("PRIVAT-") + letter + ".DB0");
    }
    std::vector<std::string> ExportFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory / "start"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ExportPrivateTest, ChecksAllDatabasesAndCopiesExactlyTheirPrivateEntries)
{
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);

    // 3 private entries in A, 2 in B with its blank header, none elsewhere.
    const CellGrid& offer = Screens().at(0);
    std::string figures;
    for (int column = 19; column <= 60; ++column) figures += static_cast<char>(CellOf(offer, 13, column).character);
    EXPECT_EQ(figures, "\xB3" "Bank: WORTFIXZ \xB3 Nr.: 26 \xB3      500 Byte\xB3");
    EXPECT_EQ(CellOf(offer, 13, 48).attribute, 0x3F) << "the figures in bright white on the panel";
    EXPECT_EQ(CellOf(offer, 10, 20).attribute, 0x3F) << "the offer in alertFg on the panel";
    EXPECT_EQ(RowText(1, 21, 41), Cp437(" Mit beliebiger Taste zum Haupt-Menü !   "));

    EXPECT_EQ(ExportFiles(), (std::vector<std::string>{"PRIVAT-A.DB0", "PRIVAT-B.DB0"}));
    EXPECT_EQ(ReadBytes(ExportFile('A')), RecordsOf(database_a, 104, 106));
    EXPECT_EQ(ReadBytes(ExportFile('B')), database_b);
    EXPECT_EQ(DatabaseFile('A'), database_a) << "the databases are only read";
    EXPECT_FALSE(files.database.IsOpen() || files.export_file.IsOpen());

    const std::vector<RecordedTone> expected = {{600, 2}, {800, 2}, {1000, 2}, {400, 1}, {600, 1}, {800, 1}, {1000, 1}};
    EXPECT_EQ(speaker.tones, expected);
    std::string finished;
    for (int column = 20; column <= 59; ++column) finished += static_cast<char>(console.screen().CharAt(10, column));
    EXPECT_EQ(finished, "     --- Programm wurde beendet ---     ");
}

// The check and the copy stand on the terminal while they run, however
// quickly: their notice is presented as it opens, before the first database
// is read.
TEST_F(ExportPrivateTest, TheCheckAndTheCopyNoticesReachTheTerminalAsTheyOpen)
{
    terminal.keep_history = true;
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);
    const auto shown = [&](int row, const std::string& utf8) {
        for (const CellGrid& grid : terminal.history)
            if (ScreenText(grid, {row, 1, 1, 80}).find(utf8) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shown(10, "Bitte warten Sie einen Augenblick!"));
    EXPECT_TRUE(shown(1, "Prüfe Datenbank"));
}

TEST_F(ExportPrivateTest, WritesOverAnOlderLongerFileAndKeepsItsTail)
{
    std::string old;
    for (int r = 1; r <= 5; ++r) old += RecordBytes("alt " + std::to_string(r));
    WriteBytes(ExportFile('A'), old);
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    ExportPrivate(program);
    EXPECT_EQ(ReadBytes(ExportFile('A')), RecordsOf(database_a, 104, 106) + RecordsOf(old, 4, 5));
}

TEST_F(ExportPrivateTest, EnterConfirmsTheCopyAsF1Does)
{
    Script({Key(Keys::Enter), Key(OrdinaryKey(' '))});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);
    EXPECT_EQ(ExportFiles(), (std::vector<std::string>{"PRIVAT-A.DB0", "PRIVAT-B.DB0"}));
    EXPECT_EQ(ReadBytes(ExportFile('A')), RecordsOf(database_a, 104, 106));
}

TEST_F(ExportPrivateTest, AnExportFileAnotherProcessHoldsIsWaitedForUntilEsc)
{
    WriteBytes(ExportFile('B'), "");
    const HeldLock other(ExportFile('B'));
    // Esc arrives while the copy waits.
    Script({[](HeadlessTerminal& t) {
                t.PushKey(Keys::F(1));
                t.PushKey(Keys::Esc);
            },
            Key(OrdinaryKey(' '))});
    terminal.keep_history = true;
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);
    EXPECT_TRUE(std::any_of(terminal.history.begin(), terminal.history.end(), [](const CellGrid& grid) {
        return ScreenText(grid, {1, 21, 1, 41}) == "PRIVAT-B.DB0 belegt, warte... ESC=ABBRUCH\n";
    })) << "the wait is said in the message line";
    EXPECT_EQ(RowText(1, 21, 36), Cp437(" Nicht kopiert: Datei belegt!  Taste"));
    EXPECT_EQ(ReadBytes(ExportFile('A')), RecordsOf(database_a, 104, 106)) << "what was copied before stays";
    EXPECT_EQ(ReadBytes(ExportFile('B')), "") << "nothing written into the held file";
}

TEST_F(ExportPrivateTest, OtherKeysKeepTheOfferAndEscWritesNothing)
{
    Script({Key(OrdinaryKey('x')), Key(Keys::Tab), Key(Keys::F(2)), Key(Keys::Esc)});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 4u) << "the offer waited again after each other key";
    for (const CellGrid& screen : Screens()) EXPECT_EQ(CellOf(screen, 10, 22).character, 'Z');
    EXPECT_TRUE(ExportFiles().empty());
    EXPECT_EQ(windows.OpenCount(), 1) << "the window is left for the main menu";
}

TEST_F(ExportPrivateTest, WithoutPrivateEntriesOffersNoCopy)
{
    std::filesystem::remove(Database('A'));
    std::filesystem::remove(Database('B'));
    Script({Key(Keys::F(1))});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);
    ASSERT_EQ(Screens().size(), 1u) << "one key leaves";
    std::string notice;
    for (int column = 20; column <= 59; ++column) notice += static_cast<char>(CellOf(Screens()[0], 11, column).character);
    EXPECT_EQ(notice, "    Privatbibliothek gefunden werden    ");
    EXPECT_EQ(RowText(13, 48, 7), "      0");
    EXPECT_TRUE(ExportFiles().empty());
    EXPECT_EQ(speaker.tones.size(), 3u);
}

TEST_F(ExportPrivateTest, AMissingExportDirectoryIsAFileErrorNamingTheFile)
{
    shell.export_directory = directory / "gone";
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    try {
        ExportPrivate(program);
        FAIL() << "the export reported success";
    } catch (const FileError& error) {
        EXPECT_NE(error.File().find("PRIVAT-A.DB0"), std::string::npos) << error.File();
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "gone"));
}

TEST_F(ExportPrivateTest, TheSettingNamesTheDirectoryRelativeToTheStart)
{
    std::filesystem::create_directory(directory / "start" / "stick");
    {
        WorkingDirectoryGuard started_elsewhere;
        std::filesystem::current_path(directory / "start");
        SettingsReader settings = SettingsOf({{"WORTFIX_EXPORT_DIR", "stick"}});
        shell.export_directory = ExportDirectorySetting(settings);
    }
    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    ExportPrivate(program);
    EXPECT_EQ(ReadBytes(directory / "start" / "stick" / "PRIVAT-B.DB0"), database_b);
    EXPECT_FALSE(std::filesystem::exists(ExportFile('B')));

    EXPECT_EQ(ExportDirectory("", "/home/u"), std::filesystem::path("/home/u"));
    EXPECT_EQ(ExportDirectory("usb", "/home/u"), std::filesystem::path("/home/u/usb"));
    EXPECT_EQ(ExportDirectory("/media/stick", "/home/u"), std::filesystem::path("/media/stick"));
}

}  // namespace
}  // namespace wortfix
