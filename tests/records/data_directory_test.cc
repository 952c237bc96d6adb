#include "records/data_directory.hh"

#include <gtest/gtest.h>

#include <functional>

#include "base/file_error.hh"
#include "tests/support/settings_fixture.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

TEST(DataDirectory, ChoosesByEnvironmentThenCurrentDirectoryThenPerUser)
{
    const struct {
        DataDirectoryInputs inputs;
        DataDirectoryChoice choice;
    } cases[] = {
        {{"/daten", "/xdg", "/home/u", "/cwd", true}, {"/daten", false, true}},
        {{"", "/xdg", "/home/u", "/cwd", true}, {"/cwd", false}},
        {{"", "/xdg", "/home/u", "/cwd", false}, {"/xdg/wortfix", true}},
        {{"", "relativ", "/home/u", "/cwd", false}, {"/home/u/.local/share/wortfix", true}},
        {{"", "", "/home/u", "/cwd", false}, {"/home/u/.local/share/wortfix", true}},
        {{"", "", "", "/cwd", false}, {"/cwd", false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseDataDirectory(c.inputs), c.choice)
            << c.inputs.wortfix_data << "|" << c.inputs.xdg_data_home << "|" << c.inputs.home << "|"
            << c.inputs.current_holds_databases;
    }
}

TEST(DataDirectory, OnlyDatabaseFilesMarkADataDirectory)
{
    TemporaryDirectory directory;
    EXPECT_FALSE(HoldsDatabaseFiles(directory.path()));
    WriteBytes(directory / "WORTFIX0.DBS", "");
    WriteBytes(directory / "WORTFIXa.DBS", "");
    EXPECT_FALSE(HoldsDatabaseFiles(directory.path()));
    WriteBytes(directory / "WORTFIXQ.DBS", "");
    EXPECT_TRUE(HoldsDatabaseFiles(directory.path()));
}

TEST(DataDirectory, InstalledDataLiesBesideTheBinDirectory)
{
    TemporaryDirectory prefix;
    std::filesystem::create_directories(prefix / "bin");
    EXPECT_EQ(InstalledDataDirectory(prefix / "bin" / "wortfix", "/fallback"), "")
        << "a binary outside an install takes no other install's data";
    std::filesystem::create_directories(prefix / "share" / "wortfix");
    EXPECT_EQ(InstalledDataDirectory(prefix / "bin" / "wortfix", "/fallback"), "")
        << "share/wortfix is the per-user directory under the prefix ~/.local";
    std::filesystem::create_directories(prefix / "share" / "wortfix" / "master");
    EXPECT_EQ(InstalledDataDirectory(prefix / "bin" / "wortfix", "/fallback"), prefix / "share" / "wortfix" / "master");
    EXPECT_EQ(InstalledDataDirectory("", "/fallback"), "/fallback");
}

TEST(DataDirectory, FillingCopiesWhatIsMissingAndNeverReplaces)
{
    TemporaryDirectory installed;
    TemporaryDirectory user;
    WriteBytes(installed / "WORTFIXA.DBS", "installiert A");
    WriteBytes(installed / "WORTFIXB.DBS", "installiert B");
    WriteBytes(installed / "README.md", "Lies mich");
    std::filesystem::create_directory(installed / "unterverzeichnis");
    WriteBytes(user / "WORTFIXA.DBS", "mit Privatbank");

    FillDataDirectory(user.path(), installed.path());
    EXPECT_EQ(ReadBytes(user / "WORTFIXA.DBS"), "mit Privatbank");
    EXPECT_EQ(ReadBytes(user / "WORTFIXB.DBS"), "installiert B");
    EXPECT_EQ(ReadBytes(user / "README.md"), "Lies mich");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(user.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "temporary left: " << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 3u);

    FillDataDirectory(user.path(), user / "gibt-es-nicht");  // no installed data: nothing happens
    EXPECT_EQ(ReadBytes(user / "WORTFIXB.DBS"), "installiert B");
}

TEST(DataDirectory, PreparingGivesTheChosenDirectoryAndLeavesTheWorkingDirectory)
{
    TemporaryDirectory start;
    std::filesystem::create_directory(start / "daten");
    WorkingDirectoryGuard guard;
    std::filesystem::current_path(start.path());
    for (const std::string& setting : {(start / "daten").string(), std::string("daten")}) {
        SettingsReader settings = SettingsOf({{"WORTFIX_DATA", setting}});
        EXPECT_EQ(PrepareDataDirectory(settings), start / "daten") << setting;
        EXPECT_EQ(std::filesystem::current_path(), start.path()) << setting;
    }
}

// WORTFIX_DATA is filled as the per-user directory is while it is missing or
// empty; a directory of other files is most likely a mistake and refused.
TEST(DataDirectory, ANamedDirectoryIsCreatedWhenMissingAndRefusedWhenItHoldsOnlyOtherFiles)
{
    TemporaryDirectory start;
    WorkingDirectoryGuard guard;
    std::filesystem::current_path(start.path());
    SettingsReader missing = SettingsOf({{"WORTFIX_DATA", (start / "neu" / "daten").string()}});
    EXPECT_EQ(PrepareDataDirectory(missing), start / "neu" / "daten");
    EXPECT_TRUE(std::filesystem::is_directory(start / "neu" / "daten"));
    EXPECT_EQ(PrepareDataDirectory(missing), start / "neu" / "daten") << "still empty: accepted again";

    const auto documents = start / "Dokumente";
    std::filesystem::create_directory(documents);
    WriteBytes(documents / "brief.txt", "Sehr geehrte");
    SettingsReader other = SettingsOf({{"WORTFIX_DATA", documents.string()}});
    try {
        PrepareDataDirectory(other);
        ADD_FAILURE() << "a directory without databases was taken";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Report(), "WORTFIX: Das Datenverzeichnis " + documents.string() +
                                      " (WORTFIX_DATA) enthält andere Dateien, aber keine Datenbank WORTFIXA.DBS … "
                                      "WORTFIXZ.DBS. Bitte mit WORTFIX_DATA ein leeres Verzeichnis oder eines mit "
                                      "den Datenbanken angeben.");
    }
    EXPECT_EQ(ReadBytes(documents / "brief.txt"), "Sehr geehrte");
    EXPECT_FALSE(std::filesystem::exists(documents / "WORTFIX0.DBS")) << "nothing is added to it";

    WriteBytes(documents / "WORTFIXQ.DBS", "");
    EXPECT_EQ(PrepareDataDirectory(other), documents) << "one database makes it a data directory";
}

// A directory holding only what a start left in it (WORTFIX0.DBS, created
// empty, and the program's hidden files) counts as empty: to be filled, not
// refused as one of other files. While nothing can fill it, the start says
// so, naming where the installed data were looked for.
TEST(DataDirectory, AStartThatCannotFillTheDirectorySaysSoAndAcceptsWhatItLeft)
{
    TemporaryDirectory start;
    WorkingDirectoryGuard guard;
    std::filesystem::current_path(start.path());
    const auto data = start / "daten";
    SettingsReader named = SettingsOf({{"WORTFIX_DATA", data.string()}});
    const std::string notice = "Das Datenverzeichnis " + data.string() + " hält keine Datenbank, und unter " +
                               InstalledDataPlaceOfProgram().string() +
                               " liegen keine installierten Stammdaten, aus denen es sich füllen ließe; das "
                               "Wörterbuch ist leer. Bitte das Paket wortfix installieren oder mit WORTFIX_DATA ein "
                               "Verzeichnis mit den Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS angeben.";
    const std::function<void()> states[] = {
        [] {},
        [&] { WriteBytes(data / "WORTFIX0.DBS", ""); },
        [&] {
            WriteBytes(data / ".wortfix-stamp", "WORTFIX-Stempel 1\n");
            WriteBytes(data / ".wortfix-installed", "");
            WriteBytes(data / ".WORTFIXA.DBS.journal", "");
        },
    };
    for (const auto& leave : states) {
        leave();
        std::vector<std::string> notices;
        EXPECT_EQ(PrepareDataDirectory(named, nullptr, &notices), data);
        EXPECT_EQ(notices, std::vector<std::string>{notice});
    }
    WriteBytes(data / "brief.txt", "");
    EXPECT_THROW(PrepareDataDirectory(named), FileError) << "a file of the user's is still refused";
}

// An information file a start created empty holds nothing of the user's:
// the fill gives it the installed lines; one with lines stays as it is.
TEST(DataDirectory, TheFillCompletesAnEmptyInformationFileAndKeepsOneWithLines)
{
    TemporaryDirectory installed;
    TemporaryDirectory data;
    WriteBytes(installed / "WORTFIX0.DBS", std::string(58, 'i'));
    WriteBytes(installed / "WORTFIXA.DBS", "installiert");
    WriteBytes(data / "WORTFIX0.DBS", "");
    FillDataDirectory(data.path(), installed.path());
    EXPECT_EQ(ReadBytes(data / "WORTFIX0.DBS"), std::string(58, 'i'));
    EXPECT_EQ(ReadBytes(data / "WORTFIXA.DBS"), "installiert");

    WriteBytes(data / "WORTFIX0.DBS", std::string(58, 'u'));
    FillDataDirectory(data.path(), installed.path());
    EXPECT_EQ(ReadBytes(data / "WORTFIX0.DBS"), std::string(58, 'u'));
}

TEST(DataDirectory, AnInstallWithThePrefixDotLocalNeverTouchesTheUsersEntries)
{
    TemporaryDirectory home;
    const auto prefix = home / ".local";
    const auto user = ChooseDataDirectory({"", "", home.path().string(), "/cwd", false}).directory;
    const auto installed = prefix / InstalledDataSubdirectory;
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(user);
    WriteBytes(installed / "WORTFIXA.DBS", "installiert");
    WriteBytes(user / "WORTFIXA.DBS", "mit Privatbank");
    ASSERT_NE(installed, user);
    ASSERT_FALSE(std::filesystem::equivalent(installed / "WORTFIXA.DBS", user / "WORTFIXA.DBS"));
    FillDataDirectory(user, InstalledDataDirectory(prefix / "bin" / "wortfix", "/fallback"));
    EXPECT_EQ(ReadBytes(user / "WORTFIXA.DBS"), "mit Privatbank");
}

TEST(DataDirectory, AnUnwritableHomeIsReportedWithTheDirectoryAndTheWayOut)
{
    WorkingDirectoryGuard guard;
    TemporaryDirectory elsewhere;
    // A home that is a file: nothing can be created below it, not even by root.
    const auto home = elsewhere / "home";
    WriteBytes(home, "");
    std::filesystem::current_path(elsewhere.path());
    SettingsReader settings = SettingsOf({{"HOME", home.string()}});
    try {
        PrepareDataDirectory(settings);
        ADD_FAILURE() << "no report";
    } catch (const FileError& error) {
        const std::string report = error.Report();
        EXPECT_NE(report.find("Das Datenverzeichnis " + (home / ".local/share/wortfix").string() +
                              " lässt sich nicht anlegen: ein Teil des Pfades ist kein Verzeichnis (Fehler 20). "),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("WORTFIX_DATA=VERZEICHNIS"), std::string::npos) << report;
        EXPECT_EQ(report.find("PrepareDataDirectory"), std::string::npos) << report;
    }
}

TEST(DataDirectory, ThePerUserDirectoryIsCreatedWhenMissing)
{
    TemporaryDirectory xdg;
    TemporaryDirectory elsewhere;  // holds no database files
    WorkingDirectoryGuard guard;
    std::filesystem::current_path(elsewhere.path());
    SettingsReader settings = SettingsOf({{"XDG_DATA_HOME", xdg.path().string()}});
    EXPECT_EQ(PrepareDataDirectory(settings), xdg / "wortfix");
    EXPECT_TRUE(std::filesystem::is_directory(xdg / "wortfix"));
}

}  // namespace
}  // namespace wortfix
