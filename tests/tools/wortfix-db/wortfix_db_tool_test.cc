// The wortfix-db binary as a user runs it: arguments, exit status, output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/error_text.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"
#include "tests/support/memory_limit.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

struct WortfixDbTool : ::testing::Test {
    TemporaryDirectory directory;

    // stdout_to: where the standard output goes instead of being captured;
    // before: shell commands ahead of the tool (a limit, a pipe into it).
    Result Run(const std::string& arguments, const std::string& stdout_to = {}, const std::string& before = {})
    {
        const auto out = directory / "stdout";
        const auto err = directory / "stderr";
        const std::string command = before + std::string("'") + WORTFIX_DB_BINARY + "' " + arguments + " >'" +
                                    (stdout_to.empty() ? out.string() : stdout_to) + "' 2>'" + err.string() + "'";
        std::filesystem::remove(out);
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
    }
    std::string Path(const std::string& name)
    {
        std::string quoted(1, '\'');
        quoted += (directory / name).string();
        quoted += '\'';
        return quoted;
    }
};

TEST_F(WortfixDbTool, AnswersHelpAndWrongUsage)
{
    const Result help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("build"), std::string::npos);
    EXPECT_EQ(Run("build --help").status, 0);
    EXPECT_EQ(Run("").status, 2);
    EXPECT_EQ(Run("zaubern").status, 2);
    EXPECT_EQ(Run("build nur-eins").status, 2);
    EXPECT_EQ(Run("dump " + Path("d") + " AB").status, 2) << "a letter is one character";
    const Result missing = Run("dump " + Path("fehlt"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("kein Verzeichnis"), std::string::npos) << missing.err;
    const Result no_data = Run("upgrade --dir " + Path("fehlt"));
    EXPECT_EQ(no_data.status, 1);
    EXPECT_NE(no_data.err.find("ist kein Datenverzeichnis mit Datenbanken"), std::string::npos) << no_data.err;
    EXPECT_FALSE(std::filesystem::exists(directory / "fehlt")) << "nothing is created for it";
}

TEST_F(WortfixDbTool, AUsageMistakeIsOneLineWithTheWayToTheHelp)
{
    const struct {
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"", "wortfix-db: kein Befehl angegeben (Hilfe: wortfix-db --help)\n"},
        {"zaubern", "wortfix-db: unbekannter Befehl zaubern (Hilfe: wortfix-db --help)\n"},
        {"build nur-eins", "wortfix-db: build erwartet QUELLE.tsv und VERZEICHNIS (Hilfe: wortfix-db build --help)\n"},
        {"upgrade --schnell", "wortfix-db: unbekannte Option --schnell (Hilfe: wortfix-db upgrade --help)\n"},
        {"upgrade --dir", "wortfix-db: --dir erwartet ein VERZEICHNIS (Hilfe: wortfix-db upgrade --help)\n"},
        {"upgrade jetzt", "wortfix-db: upgrade erwartet keine Argumente, nur Optionen (Hilfe: wortfix-db upgrade --help)\n"},
        {"upgrade --wait=bald",
         "wortfix-db: --wait erwartet ganze SEKUNDEN von 0 bis 86400, nicht bald (Hilfe: wortfix-db upgrade --help)\n"},
        // How each command reads its words: options anywhere, only first, or none.
        {"build a b c --bogus", "wortfix-db: unbekannte Option --bogus (Hilfe: wortfix-db build --help)\n"},
        {"build - a", "wortfix-db: unbekannte Option - (Hilfe: wortfix-db build --help)\n"},
        {"upgrade jetzt --bogus",
         "wortfix-db: upgrade erwartet keine Argumente, nur Optionen (Hilfe: wortfix-db upgrade --help)\n"},
        {"dump --source --source d", "wortfix-db: dump --source erwartet VERZEICHNIS (Hilfe: wortfix-db dump --help)\n"},
        {"dump d --source", "wortfix-db: kein Datenbank-Buchstabe: --source (Hilfe: wortfix-db dump --help)\n"},
        {"dump -x", "wortfix-db: unbekannte Option -x (Hilfe: wortfix-db dump --help)\n"},
        {"check -x", "wortfix-db: check erwartet VERZEICHNIS (Hilfe: wortfix-db check --help)\n"},
        {"info a -b", "wortfix-db: info erwartet QUELLE.txt und VERZEICHNIS (Hilfe: wortfix-db info --help)\n"},
        {"lookup --wait 5 Haus", "wortfix-db: unbekannte Option --wait (Hilfe: wortfix-db lookup --help)\n"},
        {"lookup --dir= Haus", "wortfix-db: --dir erwartet ein VERZEICHNIS (Hilfe: wortfix-db lookup --help)\n"},
        {"search Haus -jx", "wortfix-db: -j erwartet eine Zahl von Threads ab 1, nicht x (Hilfe: wortfix-db search --help)\n"},
        {"search Haus --threads", "wortfix-db: -j erwartet eine Zahl von Threads (Hilfe: wortfix-db search --help)\n"},
        {"search Haus --color=bunt",
         "wortfix-db: --color erwartet auto, always oder never, nicht bunt (Hilfe: wortfix-db search --help)\n"},
        {"search -- --x -y", "wortfix-db: search erwartet genau einen TEXT (Hilfe: wortfix-db search --help)\n"},
        {"add Hut Kopf --exact", "wortfix-db: unbekannte Option --exact (Hilfe: wortfix-db add --help)\n"},
        // A control sequence in an argument reaches the terminal visibly, never as itself.
        {"upgrade \"--x$(printf '\\033')[2J\"", "wortfix-db: unbekannte Option --x←[2J (Hilfe: wortfix-db upgrade --help)\n"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.err, c.expected);
        EXPECT_EQ(result.out, "");
    }
    const Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("wortfix-db ", 0), 0u) << version.out;
}

TEST_F(WortfixDbTool, AFullDiskUnderTheOutputIsReportedAsSuch)
{
    WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\nZebra\tTier\n");
    ASSERT_EQ(Run("build " + Path("quelle.tsv") + " " + Path("daten")).status, 0);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Result dump = Run("dump " + Path("daten"), "/dev/full");
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.err, "wortfix-db: Fehler beim Schreiben in die Standardausgabe: kein Platz mehr auf dem "
                        "Datenträger (Fehler 28). Bitte auf dem Datenträger Platz schaffen und es erneut versuchen.\n");
}

TEST_F(WortfixDbTool, BuildsChecksAndFindsDamage)
{
    WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\nZebra\tTier\n");
    const Result build = Run("build --time " + Path("quelle.tsv") + " " + Path("daten"));
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_NE(build.out.find("2 Einträge"), std::string::npos) << build.out;
    EXPECT_NE(build.out.find(" ms"), std::string::npos) << build.out;
    EXPECT_EQ(Run("check " + Path("daten")).status, 0);

    const Result bench = Run("bench " + Path("daten"));
    EXPECT_EQ(bench.status, 0);
    EXPECT_NE(bench.out.find("2602 Sätze aus 26 Datenbanken"), std::string::npos) << bench.out;

    const Result dump = Run("dump " + Path("daten") + " z");
    EXPECT_EQ(dump.out, "Z\t101\tmaster\tZebra\tTier\t\t\n");

    const auto h = directory / "daten" / "WORTFIXH.DBS";
    WriteBytes(h, ReadBytes(h) + "Rest");
    const Result check = Run("check " + Path("daten"));
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("WORTFIXH.DBS: Länge 10104"), std::string::npos) << check.out;
}

TEST_F(WortfixDbTool, AnOutputThatCannotBeWrittenIsNoSuccess)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device";
    WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\nZebra\tTier\n");
    ASSERT_EQ(Run("build " + Path("quelle.tsv") + " " + Path("daten")).status, 0);
    for (const char* command : {"dump --source ", "dump ", "check "}) {
        const Result result = Run(command + Path("daten"), "/dev/full");
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_NE(result.err.find("Standardausgabe"), std::string::npos) << command << result.err;
    }
}

TEST_F(WortfixDbTool, AnInvalidSourceIsReportedByLineAndNothingIsWritten)
{
    WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\nÄßel\tFehler\nDies ist viel zu lang\tx\n");
    const Result build = Run("build " + Path("quelle.tsv") + " " + Path("daten"));
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.err.find("quelle.tsv:2: "), std::string::npos) << build.err;
    EXPECT_NE(build.err.find("quelle.tsv:3: "), std::string::npos) << build.err;
    EXPECT_FALSE(std::filesystem::exists(directory / "daten" / "WORTFIXH.DBS"));
    EXPECT_EQ(Run("build " + Path("fehlt.tsv") + " " + Path("daten")).status, 1);
}

// A source that is no file to read (a device, a directory) is refused before
// it is opened; one from a pipe is read only within bounds no real source
// comes near; and nothing is written.
TEST_F(WortfixDbTool, ASourceOfTheWrongKindOrBeyondThePipesBoundsIsRefused)
{
    const std::string limit = MemoryLimitPrefix(400000);  // an endless source fails fast, never the machine
    const struct {
        const char* name;
        std::string arguments;
        std::string before;
        std::string said;
    } cases[] = {
        {"a device", "build /dev/zero " + Path("daten"), limit,
         "wortfix-db: Fehler beim Lesen in /dev/zero: /dev/zero ist ein Gerät, keine gewöhnliche Datei (Fehler 22). "
         "Bitte eine Textdatei oder eine Pipe als Quelle nennen.\n"},
        {"a directory", "build " + Path("") + " " + Path("daten"), limit, "ist ein Verzeichnis, keine gewöhnliche Datei"},
        {"info from a device", "info /dev/zero " + Path("daten"), limit, "/dev/zero ist ein Gerät"},
        {"an endless line from a pipe", "build /dev/stdin " + Path("daten"), limit + "tr '\\0' a </dev/zero | ",
         "wortfix-db: Fehler beim Lesen in /dev/stdin: Zeile 1 ist länger als 4096 Byte, länger als jeder Eintrag "
         "(Fehler 27). Es wurde nichts geschrieben; bitte die Quelle prüfen.\n"},
        {"a pipe without end", "build /dev/stdin " + Path("daten"), limit + "yes 'Haus\tGebäude' | ",
         "mehr als 128 MiB aus einer Pipe"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments, {}, c.before);
        EXPECT_EQ(result.status, 1) << c.name;
        if (c.said.ends_with("\n"))
            EXPECT_EQ(result.err, c.said) << c.name;
        else
            EXPECT_NE(result.err.find(c.said), std::string::npos) << c.name << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(directory / "daten")) << c.name;
    }
    const Result piped = Run("build /dev/stdin " + Path("daten"), {}, "printf 'Haus\\tGebäude\\n' | ");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(Run("dump " + Path("daten") + " h").out, "H\t101\tmaster\tHaus\tGebäude\t\t\n");
}

TEST_F(WortfixDbTool, WritesTheInformationFile)
{
    WriteBytes(directory / "info.txt", "Erste Zeile\n\nDritte Zeile\n");
    ASSERT_EQ(Run("info " + Path("info.txt") + " " + Path("daten")).status, 0);
    EXPECT_EQ(std::filesystem::file_size(directory / "daten" / InfoFileName), 3 * InfoLineLength);
    const auto lines = LoadInfoLines(directory / "daten");
    EXPECT_EQ(lines[3], "Dritte Zeile" + std::string(46, ' '));

    WriteBytes(directory / "info.txt", "gut\n" + std::string(59, 'x') + "\n");
    const Result refused = Run("info " + Path("info.txt") + " " + Path("daten"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("info.txt:2: "), std::string::npos) << refused.err;
    EXPECT_EQ(std::filesystem::file_size(directory / "daten" / InfoFileName), 3 * InfoLineLength) << "unchanged";
}

// A path with a control sequence in it reaches the terminal visibly, never
// as itself, wherever the tool names it.
TEST_F(WortfixDbTool, APathThatTheToolNamesIsShownVisibly)
{
    const std::string odd = "ziel\x1b[7mX";
    std::filesystem::create_directory(directory / odd);
    WriteBytes(directory / "info.txt", "Erste Zeile\n");
    const Result info = Run("info " + Path("info.txt") + " " + Path(odd));
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "WORTFIX0.DBS in " + (directory / "ziel←[7mX").string() + ": 1 Zeile\n");

    WriteBytes(directory / "quelle.tsv", "Haus\tGebäude\n");
    ASSERT_EQ(Run("build " + Path("quelle.tsv") + " " + Path("daten")).status, 0);
    ASSERT_EQ(Run("add Hut Kopfbedeckung --dir " + Path("daten")).status, 0);
    const Result exported = Run("export " + Path(odd) + " --dir " + Path("daten"));
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find((directory / "ziel←[7mX" / "PRIVAT-H.DB0").string() + ": 1 Satz\n"), std::string::npos)
        << exported.out;
    EXPECT_EQ(exported.out.find('\x1b'), std::string::npos) << exported.out;
}

// A directory whose path is just short enough to name, so that the names of
// the files in it are too long: made one directory at a time, each below
// the last, as no single path could reach it.
std::filesystem::path DeepDirectory(const std::filesystem::path& top, std::size_t length)
{
    std::filesystem::path path = top;
    int parent = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (parent >= 0 && path.string().size() < length) {
        const std::size_t room = length - path.string().size() - 1;
        const std::string name(std::min<std::size_t>(room, 200), 'v');
        if (::mkdirat(parent, name.c_str(), 0700) != 0) break;
        const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(parent);
        parent = child;
        path /= name;
    }
    if (parent >= 0) ::close(parent);
    return path;
}

TEST_F(WortfixDbTool, AFileNameTooLongToLookAtIsAFailingFileNotACrash)
{
    const std::filesystem::path deep = DeepDirectory(directory.path(), PATH_MAX - 10);
    ASSERT_EQ(deep.string().size(), PATH_MAX - 10u);
    const Result bench = Run("bench '" + deep.string() + "'");
    EXPECT_EQ(bench.status, 1);
    EXPECT_EQ(bench.err, "wortfix-db: Fehler beim Lesen in WORTFIXA.DBS: " + ErrorCauseText(ENAMETOOLONG) + ". " +
                             ErrorRemedyText(ENAMETOOLONG) + "\n");
    EXPECT_EQ(bench.out, "");
}

}  // namespace
}  // namespace wortfix
