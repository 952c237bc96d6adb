// wortfix-db lookup, search, add and export as a script sees them: exit
// statuses and messages, JSON read back, highlighting, the default data
// directory, and the bytes of adding and export against the program's own.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "maintenance/add_terms.hh"
#include "maintenance/export_private.hh"
#include "records/letter_rules.hh"
#include "records/term_index.hh"
#include "tests/support/cli_fixture.hh"
#include "tests/support/memory_limit.hh"

namespace wortfix {
namespace {

void WriteHouses()
{
    FixtureDatabase()
        .Group(1, "101", "104", "4")
        .Header("105")
        .Entries(101, {"Haar", "Haus", "hausbacken", "Haut"})
        .Entries(105, {"Haus", "Heu"})
        .Write('H');
}

// The other 25 databases as the program creates missing ones: empty.
void WriteEmptyDatabases(const std::filesystem::path& directory)
{
    for (const char letter : DatabaseLetters)
        if (letter != 'H') WriteBytes(directory / *DatabaseFileName(letter), "");
}

struct QueryCommandsTest : CliFixture {
    void SetUp() override
    {
        CliFixture::SetUp();
        WriteHouses();
        WriteEmptyDatabases(directory.path());
    }

    std::vector<std::string> Names(const std::filesystem::path& where) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(QueryCommandsTest, ExitStatusesAndMessagesLikeGrepForLookupAndSearch)
{
    struct Case {
        const char* arguments;
        int status;
        const char* error;  // a part of what stderr must say; empty: nothing
    };
    const Case cases[] = {
        {"lookup Haus", 0, "1 weiterer Eintrag beginnt mit „Haus“; --prefix zeigt ihn"},
        {"lookup Haus --prefix", 0, ""},
        {"lookup Haus --program", 0, ""},
        {"lookup Hau", 1, "4 Einträge beginnen mit „Hau“; --prefix zeigt sie"},
        {"lookup Haus --prefix --program", 2, "--program, --prefix und --synonyms schließen einander aus"},
        {"lookup Haus --synonyms --json", 2, "--synonyms zeigt Text, kein JSON"},
        {"lookup Haus --without-labels", 2, "--without-labels gilt nur mit --synonyms"},
        {"search haus --prefix", 2, "unbekannte Option --prefix"},
        {"lookup hx", 1, "Meinten Sie: Heu"},
        {"lookup Qu", 1, "Meinten Sie: Heu"},  // an empty database
        {"lookup ''", 2, "Fehler! Das 1. Zeichen im Suchbegriff ist unzulässig oder unbekannter Art !"},
        {"lookup ' haus'", 2, "Fehler! Das 1. Zeichen im Suchbegriff ist unzulässig oder unbekannter Art !"},
        {"lookup ßa", 2, "Fehler! Das 1. Zeichen im Suchbegriff ist unzulässig oder unbekannter Art !"},
        {"lookup Aßel", 2, "Fehler! Das 2. Zeichen im Suchbegriff ist unzulässig oder unbekannter Art !"},
        {"lookup h", 2, "Fehler! Ein Suchbegriff muß immer aus mindestens zwei Zeichen bestehen  !!!"},
        {"lookup Ha-s", 2, "nur Buchstaben, ä ö ü ß und Leerzeichen an, nicht „-“"},
        {"lookup Haushaltsvorstandsamt", 2, "das Suchfeld fasst 19"},
        {"lookup", 2, "lookup erwartet einen BEGRIFF oder mehrere"},
        {"lookup --fast Haus", 2, "unbekannte Option --fast (Hilfe: wortfix-db lookup --help)"},
        {"lookup Haus --color", 2, "unbekannte Option --color"},
        {"search haus", 0, ""},
        {"search qq", 1, ""},
        {"search ''", 2, "TEXT ist leer"},
        {"search haus --color=bunt", 2, "--color erwartet auto, always oder never, nicht bunt"},
        {"search €uro", 2, "ohne Code in Codepage 437"},
        {"search haus -j 3", 0, ""},
        {"search haus --threads=1", 0, ""},
        {"search haus --threads 2", 0, ""},
        {"search haus -j0", 2, "-j erwartet eine Zahl von Threads ab 1, nicht 0"},
        {"search haus -j", 2, "-j erwartet eine Zahl von Threads"},
        {"search haus --threads=viele", 2, "-j erwartet eine Zahl von Threads ab 1, nicht viele"},
        {"lookup Haus -j 2", 2, "unbekannte Option -j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolResult result = Tool(c.arguments);
        EXPECT_EQ(result.status, c.status);
        if (*c.error == '\0') {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        }
        if (c.status != 0) {
            EXPECT_EQ(result.out, "");
        }
    }
    // Nothing created but the term index, which the lookups that answered
    // leave for the next.
    std::vector<std::string> names = Names(directory.path());
    EXPECT_EQ(names.front(), TermIndexFileName);
    EXPECT_EQ(names.size(), 27u) << "nothing created";
    // After "--" a text may begin with a dash.
    EXPECT_EQ(RunTool("search --dir " + Quoted(directory.path()) + " -- -q", scratch.path()).status, 1);

    // A directory without databases, or none at all, is the wrong one.
    TemporaryDirectory empty;
    for (const std::string command : {"lookup Haus", "search haus"}) {
        EXPECT_EQ(RunTool(command + " --dir " + Quoted(empty.path()), scratch.path()).status, 2);
        EXPECT_EQ(RunTool(command + " --dir " + Quoted(empty / "fehlt"), scratch.path()).status, 2);
    }
    EXPECT_TRUE(Names(empty.path()).empty());
}

// However long a word, what is read of it and what is quoted back stay
// bounded; a NUL byte is quoted escaped.
TEST_F(QueryCommandsTest, AWordLongerThanATermIsRefusedAndQuotedShortened)
{
    const std::string forty(40, 'a');
    const ToolResult argument = Tool("lookup " + std::string(10000, 'a'));
    EXPECT_EQ(argument.status, 2);
    EXPECT_EQ(argument.err, "wortfix-db: Der Suchbegriff „" + forty + "…“ ist 10000 Zeichen lang; das Suchfeld fasst 19\n");

    // 120 MB in one line, under a memory limit that could not hold it.
    const ToolResult line = Tool("lookup - ", MemoryLimitPrefix(100000) + "head -c 120000000 /dev/zero | tr '\\0' a |");
    EXPECT_EQ(line.status, 2);
    EXPECT_EQ(line.err, "wortfix-db: Der Suchbegriff „" + forty + "…“ ist über 1024 Byte lang; das Suchfeld fasst 19\n");

    const ToolResult nul = Tool("lookup --prefix - ", "printf 'Ha\\000us\\n  Haus  \\n' |");
    EXPECT_EQ(nul.status, 2);
    EXPECT_EQ(nul.err, "wortfix-db: Das Suchfeld nimmt nur Buchstaben, ä ö ü ß und Leerzeichen an, nicht „\\x00“\n");
    EXPECT_EQ(Lines(nul.out).size(), 3u) << "the next line is answered: " << nul.out;

    // Standard input that cannot be read is no answer "found".
    const ToolResult unreadable = Tool("lookup - <" + Quoted(scratch.path()));
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("Fehler beim Lesen in der Standardeingabe"), std::string::npos) << unreadable.err;
}

TEST_F(QueryCommandsTest, ForgivingLookupSaysHowItFoundAHitAndSuggestsOnStandardError)
{
    FixtureDatabase().Group(20, "101", "102", "2").Header("103").Entries(101, {"Straße", "Strähne"}).Write('S');
    FixtureDatabase().Group(21, "101", "101", "1").Header("102").Entries(101, {"Übung"}).Write('U');
    struct Case {
        const char* arguments;
        int status;
        std::vector<std::string> terms;  // of the entry lines, in order
        const char* err;
    };
    const Case cases[] = {
        // The word itself, master and private; the option for all that begin with it.
        {"lookup Haus", 0, {"Haus", "Haus"}, "1 weiterer Eintrag beginnt mit „Haus“; --prefix zeigt ihn\n"},
        {"lookup --prefix Haus", 0, {"Haus", "hausbacken", "Haus"}, ""},
        {"lookup --program Haus", 0, {"Haus", "hausbacken", "Haus"}, ""},
        {"lookup Strasse", 0, {"Straße"}, "Strasse → Straße (Schreibweise)\n"},
        {"lookup STRASSE", 0, {"Straße"}, "STRASSE → Straße (Schreibweise)\n"},
        {"lookup Übungen", 0, {"Übung"}, "Übungen → Übung (Grundform)\n"},
        {"lookup Strane", 1, {}, "Meinten Sie: Straße, Strähne\n"},
        {"lookup Qqqqqq", 1, {}, ""},
        {"lookup --exact Strasse", 1, {}, ""},
        {"lookup --program Strasse", 1, {}, ""},
        {"lookup --prefix Strasse", 0, {"Straße"}, "Strasse → Straße (Schreibweise)\n"},
        {"lookup --exact Strase", 1, {}, ""},
        // Each word in turn; the worst answer is the status.
        {"lookup Heu Strasse", 0, {"Heu", "Straße"}, "Strasse → Straße (Schreibweise)\n"},
        {"lookup Heu Qqqqqq", 1, {"Heu"}, ""},
        {"lookup Heu ßa Haut", 2, {"Heu", "Haut"},
         "wortfix-db: Fehler! Das 1. Zeichen im Suchbegriff ist unzulässig oder unbekannter Art !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolResult result = Tool(c.arguments);
        EXPECT_EQ(result.status, c.status);
        std::vector<std::string> terms;
        for (const SeenHit& hit : ToolHits(result.out)) terms.push_back(hit.term);
        EXPECT_EQ(terms, c.terms);
        EXPECT_EQ(result.err, c.err);
    }

    // One word a line from standard input, blanks around it and empty lines
    // left out, also between words of the command line.
    const ToolResult piped = Tool("lookup Heu - Haut", "printf ' Strasse \\n\\n\\tUebungen\\r\\n' |");
    EXPECT_EQ(piped.status, 0);
    std::vector<std::string> terms;
    for (const SeenHit& hit : ToolHits(piped.out)) terms.push_back(hit.term);
    EXPECT_EQ(terms, (std::vector<std::string>{"Heu", "Straße", "Übung", "Haut"}));
    EXPECT_EQ(piped.err, "Strasse → Straße (Schreibweise)\nUebungen → Übung (Schreibweise, Grundform)\n");
}

TEST_F(QueryCommandsTest, ForgivingLookupInJsonNamesTheQueryAndTheMatchAndMarksSuggestions)
{
    FixtureDatabase().Group(20, "101", "102", "2").Header("103").Entries(101, {"Straße", "Strähne"}).Write('S');
    struct Case {
        const char* word;
        int status;
        const char* match;
        std::vector<std::string> terms;
    };
    const Case cases[] = {
        {"haus", 0, "direct", {"Haus", "Haus"}},
        {"--prefix haus", 0, "direct", {"Haus", "hausbacken", "Haus"}},
        {"Strasse", 0, "spelling", {"Straße"}},
        {"Strane", 1, "suggestion", {"Straße", "Strähne"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const ToolResult result = Tool(std::string("lookup --json ") + c.word);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, "");
        std::vector<std::string> terms;
        for (const auto& line : Lines(result.out)) {
            const auto object = JsonObjectReader::Read(line.at(0));
            ASSERT_TRUE(object.has_value()) << line.at(0);
            terms.push_back(object->at("term"));
            const std::string word = c.word;
            EXPECT_EQ(object->at("query"), word.substr(word.rfind(' ') + 1));
            EXPECT_EQ(object->at("match"), c.match);
            EXPECT_EQ(object->contains("suggestion"), std::string_view(c.match) == "suggestion");
        }
        EXPECT_EQ(terms, c.terms);
    }
    // --exact: the program's lookup and its objects as they were.
    const auto exact = Lines(Tool("lookup --json --exact haus").out);
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_FALSE(JsonObjectReader::Read(exact[0].at(0))->contains("query"));
}

TEST_F(QueryCommandsTest, WithoutTheSpellingDictionaryTheEndingsStillLeadToBaseForms)
{
    FixtureDatabase().Group(21, "101", "101", "1").Header("102").Entries(101, {"Übung"}).Write('U');
    const ToolResult result = Tool("lookup Übungen Heus", "WORTFIX_SPELLING_DICTIONARY=" + Quoted(scratch / "fehlt") + " ");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ToolHits(result.out).size(), 2u);
    EXPECT_EQ(result.err, "wortfix-db: Das Rechtschreibwörterbuch " + (scratch / "fehlt").string() +
                              ".dic fehlt; Grundformen nur nach Endungen (Paket hunspell-de-de installieren)\n"
                              "Übungen → Übung (Grundform)\nHeus → Heu (Grundform)\n");
}

// A dictionary whose files are no files to read (a device, a FIFO) or far
// too large is named with the reason and left out, never read.
TEST_F(QueryCommandsTest, AnUnusableSpellingDictionaryIsNamedWithItsReasonAndLeftOut)
{
    FixtureDatabase().Group(21, "101", "101", "1").Header("102").Entries(101, {"Übung"}).Write('U');
    const auto place = scratch / "woerterbuch";
    std::filesystem::create_directory(place);
    std::filesystem::create_symlink("/dev/zero", place / "geraet.dic");
    std::filesystem::create_symlink("/dev/zero", place / "geraet.aff");
    ASSERT_EQ(::mkfifo((place / "fifo.dic").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((place / "fifo.aff").c_str(), 0600), 0);
    WriteBytes(place / "gross.aff", "SET UTF-8\n");
    WriteBytes(place / "gross.dic", "");
    std::filesystem::resize_file(place / "gross.dic", std::uintmax_t{2} << 30);  // sparse
    WriteBytes(place / "latin.aff", "SET ISO8859-1\n");
    WriteBytes(place / "latin.dic", "1\nHaus\n");
    const struct {
        const char* base;
        std::string reason;
    } cases[] = {
        {"geraet", ".dic ist ein Gerät, keine gewöhnliche Datei"},
        {"fifo", ".dic ist ein FIFO, keine gewöhnliche Datei"},
        {"gross", ".dic ist 2048 MiB groß, zu groß für ein Rechtschreibwörterbuch"},
        {"latin", ".dic ist nicht in UTF-8"},
    };
    for (const auto& c : cases) {
        const ToolResult result = Tool("lookup Übungen", "WORTFIX_SPELLING_DICTIONARY=" + Quoted(place / c.base) + " ");
        EXPECT_EQ(result.status, 0) << c.base;
        EXPECT_EQ(ToolHits(result.out).size(), 1u) << c.base;
        EXPECT_EQ(result.err, "wortfix-db: Das Rechtschreibwörterbuch " + (place / c.base).string() + c.reason +
                                  "; Grundformen nur nach Endungen (WORTFIX_SPELLING_DICTIONARY prüfen)\n"
                                  "Übungen → Übung (Grundform)\n");
    }
}

// Whatever a refused argument holds, the message quoting it reaches the
// terminal without a control character, an invalid byte or a bidi control.
TEST_F(QueryCommandsTest, AMessageQuotingARefusedArgumentCannotDriveTheTerminal)
{
    const char* const hostile[] = {
        "$'Ab\\xe2\\x82\\xac\\x1b[2J'", "$'Ab\\x1b[2J'", "$'Ab\\xff\\x1b]0;x\\a'", "$'Ab\\xc2\\x9b2J'",
        "$'Ab\\xe2\\x80\\xae\\xe2\\x82\\xac'",
    };
    for (const char* argument : hostile) {
        for (const std::string& command : {std::string("add ") + argument + " eins", std::string("add Abend ") + argument,
                                          std::string("lookup ") + argument, std::string("search ") + argument,
                                          std::string("lookup --") + argument}) {
            SCOPED_TRACE(command);
            const ToolResult result = Tool(command);
            EXPECT_NE(result.status, 0);
            if (result.err.empty()) {
                // A search text of printable CP437 characters is no mistake.
                EXPECT_TRUE(command.starts_with("search")) << result.status;
                continue;
            }
            EXPECT_EQ(result.err.find_first_of("\x1b\a\xff"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("\xc2\x9b"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("\xe2\x80\xae"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        }
    }
    const ToolResult shown = Tool("add $'Ab\\xe2\\x82\\xac\\x1b[2J' eins");
    EXPECT_NE(shown.err.find("„Ab€←[2J“"), std::string::npos) << shown.err;
}

// A missing database, or one cut in the middle of a record, is never the
// answer "nothing found": lookup and search name the file (search after the
// hits of the others), dump names it after the whole records, and all
// three fail.
TEST_F(QueryCommandsTest, AMissingOrDamagedDatabaseIsNamedAndTheAnswerFails)
{
    const std::string dump = "dump " + Quoted(directory.path());
    const std::string house_lines = ReadBytes(directory / "WORTFIXH.DBS");
    struct Case {
        const char* damage;
        std::function<void()> apply;
        const char* message;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(directory / "WORTFIXH.DBS"); }, "WORTFIXH.DBS fehlt in "},
        {"cut short", [&] { std::filesystem::resize_file(directory / "WORTFIXH.DBS", 10450); },
         "ist beschädigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        WriteBytes(directory / "WORTFIXH.DBS", house_lines);
        c.apply();
        const ToolResult lookup = Tool("lookup Haus");
        EXPECT_EQ(lookup.status, 2);
        EXPECT_NE(lookup.err.find(c.message), std::string::npos) << lookup.err;
        const ToolResult searched = Tool("search heu");
        EXPECT_EQ(searched.status, 2);
        EXPECT_NE(searched.err.find(c.message), std::string::npos) << searched.err;
        const ToolResult dumped = RunTool(dump + " H", scratch.path());
        EXPECT_EQ(dumped.status, 1);
        EXPECT_NE(dumped.err.find(c.message), std::string::npos) << dumped.err;
        for (const ToolResult* result : {&lookup, &searched, &dumped})
            EXPECT_EQ(std::count(result->err.begin(), result->err.end(), '\n'), 1) << result->err;
    }
    // Cut within record 105: the whole records still answer, and the
    // damage is named with its length and the way to the details.
    const ToolResult lookup = Tool("lookup --prefix Haus");
    EXPECT_EQ(lookup.out, "H\t102\tmaster\tHaus\tHaus 1\tHaus 2\tHaus 3\n"
                          "H\t103\tmaster\thausbacken\thausbacken 1\thausbacken 2\thausbacken 3\n");
    EXPECT_NE(lookup.err.find("10450 Byte sind kein Vielfaches von 100"), std::string::npos) << lookup.err;
    EXPECT_NE(lookup.err.find("wortfix-db check"), std::string::npos) << lookup.err;
    const std::string dumped = RunTool(dump + " H", scratch.path()).out;
    EXPECT_EQ(std::count(dumped.begin(), dumped.end(), '\n'), 4) << dumped;

    // An empty database is no damage for lookup and search, but a dump of it
    // says so.
    WriteBytes(directory / "WORTFIXH.DBS", "");
    EXPECT_EQ(Tool("lookup Haus").status, 1);
    const ToolResult empty = RunTool(dump + " H", scratch.path());
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("WORTFIXH.DBS in " + directory.path().string() + " ist leer"), std::string::npos)
        << empty.err;
}

TEST_F(QueryCommandsTest, JsonLinesReadBackToTheFieldsOfTheTextLines)
{
    // A term with quotes and a backslash, and a line with a control byte of
    // a damaged file, which shows as its glyph.
    FixtureDatabase()
        .Group(9, "101", "101", "1")
        .Header("102")
        .Entry(101, "Zitat \"a\\b\"", "Haus und Hof", "", "")
        .Write('Z');
    std::string bytes = ReadBytes(directory / "WORTFIXZ.DBS");
    bytes[100 * 100 + 19 + 12] = '\x01';
    WriteBytes(directory / "WORTFIXZ.DBS", bytes);

    for (const std::string command : {"lookup haus", "search Haus", "lookup --prefix zi"}) {
        SCOPED_TRACE(command);
        const auto text = Lines(Tool(command).out);
        const ToolResult json = Tool(command + " --json");
        EXPECT_EQ(json.status, 0);
        const auto objects = Lines(json.out);
        ASSERT_EQ(objects.size(), text.size());
        ASSERT_FALSE(text.empty());
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(objects[i].size(), 1u) << "no tab in a JSON line";
            const auto object = JsonObjectReader::Read(objects[i][0]);
            ASSERT_TRUE(object.has_value()) << objects[i][0];
            const std::vector<std::string> fields = {(*object).at("letter"), object->at("record"), object->at("bank"),
                                                     object->at("term"),     object->at("line1"),  object->at("line2"),
                                                     object->at("line3")};
            EXPECT_EQ(std::vector<std::string>(text[i].begin(), text[i].begin() + 7), fields);
            if (command.starts_with("search")) {
                EXPECT_EQ(object->at("positions"), text[i].at(7));
            } else {
                EXPECT_FALSE(object->contains("positions"));
            }
        }
    }
    const auto quoted = JsonObjectReader::Read(Lines(Tool("lookup --prefix zi --json").out).at(0).at(0));
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->at("term"), "Zitat \"a\\b\"");
    EXPECT_EQ(quoted->at("line1"), "Haus und Hof\u263A") << "trailing blanks cut, the control byte as its glyph";
}

TEST_F(QueryCommandsTest, SearchGivesThePositionsAndHighlightsThemOnlyWhenAsked)
{
    FixtureDatabase()
        .Group(1, "101", "101", "1")
        .Header("102")
        .Entry(101, "Rathaus", "Amt der Stadt", "im Rathaus", "Haus")
        .Write('R');
    const auto lines = Lines(Tool("search rathaus").out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"R", "101", "master", "Rathaus", "Amt der Stadt", "im Rathaus", "Haus",
                                                  "1,0,4,0"}));

    // The key's first occurrence in each field, cut where the field's text ends.
    const ToolResult always = Tool("search 'haus ' --color=always");
    EXPECT_EQ(Lines(always.out).at(2),
              (std::vector<std::string>{"R", "101", "master", "Rat\x1b[01;31mhaus\x1b[m", "Amt der Stadt",
                                        "im Rat\x1b[01;31mhaus\x1b[m", "\x1b[01;31mHaus\x1b[m", "4,0,7,1"}));
    for (const std::string when : {"--color=never", "--color=auto", "--color", ""})
        EXPECT_EQ(Tool("search rathaus " + when).out.find('\x1b'), std::string::npos) << when << ": not a terminal";
}

TEST_F(QueryCommandsTest, WithoutDirTheProgramsDataDirectoryIsUsedAndNothingIsCreated)
{
    TemporaryDirectory home;
    TemporaryDirectory elsewhere;
    const std::string clean = "unset WORTFIX_DATA XDG_DATA_HOME; export HOME=" + Quoted(home.path()) + ";";
    const std::string command = "lookup --prefix hausb";

    EXPECT_EQ(RunTool(command, scratch.path(), clean + " export WORTFIX_DATA=" + Quoted(directory.path()) + ";").out,
              "H\t103\tmaster\thausbacken\thausbacken 1\thausbacken 2\thausbacken 3\n");
    EXPECT_EQ(RunTool(command, scratch.path(), clean + " cd " + Quoted(directory.path()) + ";").status, 0)
        << "the current directory holds databases";
    // Neither: the per-user directory, which the program would make and fill
    // on its first start; the tool only reads, and says where it looked.
    const ToolResult none = RunTool(command, scratch.path(), clean + " cd " + Quoted(elsewhere.path()) + ";");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find((home / ".local/share/wortfix").string()), std::string::npos) << none.err;
    EXPECT_TRUE(Names(home.path()).empty());
    const ToolResult add = RunTool("add Haus Heim", scratch.path(), clean + " cd " + Quoted(elsewhere.path()) + ";");
    EXPECT_EQ(add.status, 1);
    EXPECT_TRUE(Names(home.path()).empty());
}

// The program's adding, typing the entry into its form and storing it.
struct AddParityTest : QueryCommandsTest {
    TemporaryDirectory tool_data;

    void AddInProgram(const std::string& term, const std::string& line1, const std::string& line2)
    {
        Script({[&](HeadlessTerminal& t) {
                    t.PushText(Cp437(term));
                    t.PushKey(Keys::Enter);
                    t.PushText(Cp437(line1));
                    t.PushKey(Keys::Enter);
                    t.PushText(Cp437(line2));
                    t.PushKey(Keys::F(2));
                },
                [](HeadlessTerminal& t) {  // "Begriff speichern"
                    t.PushKey(Keys::Down);
                    t.PushKey(Keys::Enter);
                },
                [](HeadlessTerminal& t) {  // "E N D E"
                    t.PushKey(Keys::Down);
                    t.PushKey(Keys::Enter);
                }});
        EXPECT_EQ(AddTerms(program), Feature::MainMenu);
        EXPECT_TRUE(terminal.ScriptEmpty());
    }
};

TEST_F(AddParityTest, AddWritesTheBytesOfTheProgramsAddingAndLookupFindsTheEntryAsPrivate)
{
    for (const std::string& name : Names(directory.path()))
        std::filesystem::copy_file(directory / name, tool_data / name);
    struct Case {
        const char* term;
        const char* line1;
        const char* line2;
        const char* printed;  // letter and record
        const char* lookup;   // a term that finds it
    };
    const Case cases[] = {
        {"hausbau", "Errichtung", "eines Hauses", "H\t107\n", "hausbau"},
        {"Hausratversicherung", "19 Zeichen lang", "", "H\t108\n", "hausratversicherung"},
        {"Äsop", "Fabeldichter", "", "A\t101\n", "äsop"},  // an empty file: its reserved part first
        {"Öse", "Ring aus Metall;  zwei", "Leerzeichen", "O\t101\n", "Öse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        AddInProgram(c.term, c.line1, c.line2);
        const ToolResult added =
            RunTool(std::string("add ") + Quoted(c.term) + " " + Quoted(c.line1) + " " + Quoted(c.line2) + " --dir " +
                        Quoted(tool_data.path()),
                    scratch.path());
        EXPECT_EQ(added.status, 0) << added.err;
        EXPECT_EQ(added.out, c.printed);

        const ToolResult found =
            RunTool(std::string("lookup ") + Quoted(c.lookup) + " --dir " + Quoted(tool_data.path()), scratch.path());
        ASSERT_FALSE(Lines(found.out).empty());
        const auto last = Lines(found.out).back();
        EXPECT_EQ(std::string(c.printed), last.at(0) + "\t" + last.at(1) + "\n");
        EXPECT_EQ(last.at(2), "private");
        EXPECT_EQ(last.at(3), c.term);
    }
    // The tool's lookups leave the term index beside the databases.
    std::vector<std::string> tool_names = Names(tool_data.path());
    ASSERT_EQ(tool_names.front(), TermIndexFileName);
    tool_names.erase(tool_names.begin());
    EXPECT_EQ(Names(directory.path()), tool_names);
    for (const std::string& name : Names(directory.path()))
        EXPECT_EQ(ReadBytes(tool_data / name), ReadBytes(directory / name)) << name;
}

TEST_F(AddParityTest, AFieldThatDoesNotFitOrATermWithoutItsDatabaseWritesNothing)
{
    std::filesystem::copy_file(directory / "WORTFIXH.DBS", tool_data / "WORTFIXH.DBS");
    const std::string before = ReadBytes(tool_data / "WORTFIXH.DBS");
    struct Case {
        const char* arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"add 1Haus Zahl", 1, "muss mit einem Buchstaben A-Z, Ä, Ö oder Ü beginnen"},
        {"add ' Haus' Blank", 1, "muss mit einem Buchstaben"},
        {"add ßaus Eszett", 1, "muss mit einem Buchstaben"},
        {"add Hausratsversicherung zu lang", 1, "Der Begriff „Hausratsversicherung“ hat 20 Zeichen, das Feld fasst 19"},
        {"add Haus 'eine Zeile, achtundzwanzig Z'", 1, "Zeile 1 „eine Zeile, achtundzwanzig Z“ hat 28 Zeichen"},
        {"add Haus eins zwei 'drei €'", 1, "Zeile 3 „drei €“ enthält ein Zeichen ohne Code in Codepage 437"},
        {"add Haus $'Tab\\there'", 1, "Zeile 1 enthält ein Steuerzeichen"},
        {"add Haus", 2, "add erwartet BEGRIFF und eine bis drei Zeilen"},
        {"add Haus a b c d", 2, "add erwartet BEGRIFF und eine bis drei Zeilen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolResult result = RunTool(std::string(c.arguments) + " --dir " + Quoted(tool_data.path()), scratch.path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ReadBytes(tool_data / "WORTFIXH.DBS"), before);
    EXPECT_EQ(Names(tool_data.path()), std::vector<std::string>{"WORTFIXH.DBS"});
}

struct ExportParityTest : QueryCommandsTest {
    TemporaryDirectory program_target;
    TemporaryDirectory tool_target;

    void SetUp() override
    {
        QueryCommandsTest::SetUp();
        shell.export_directory = program_target.path();
    }
};

TEST_F(ExportParityTest, ExportWritesTheFilesOfTheProgramsExportByteForByte)
{
    // A blank header: every record private, from record 1 on; an old, longer
    // export file whose tail stays.
    FixtureDatabase().Entries(1, {"Blatt", "Baum", "Busch"}).Write('B');
    const std::string old_export = RecordBytes("alt 1") + RecordBytes("alt 2") + RecordBytes("alt 3");
    WriteBytes(program_target / "PRIVAT-H.DB0", old_export);
    WriteBytes(tool_target / "PRIVAT-H.DB0", old_export);

    Script({Key(Keys::F(1)), Key(OrdinaryKey(' '))});
    EXPECT_EQ(ExportPrivate(program), Feature::MainMenu);

    const ToolResult result = Tool("export " + Quoted(tool_target.path()));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Privatbank: 500 Byte\n" + (tool_target / "PRIVAT-B.DB0").string() + ": 3 Sätze\n" +
                              (tool_target / "PRIVAT-H.DB0").string() + ": 2 Sätze\n2 Dateien geschrieben\n");
    EXPECT_EQ(Names(tool_target.path()), (std::vector<std::string>{"PRIVAT-B.DB0", "PRIVAT-H.DB0"}));
    EXPECT_EQ(Names(program_target.path()), Names(tool_target.path()));
    for (const std::string& name : Names(program_target.path()))
        EXPECT_EQ(ReadBytes(tool_target / name), ReadBytes(program_target / name)) << name;
    EXPECT_EQ(ReadBytes(tool_target / "PRIVAT-H.DB0").substr(200), RecordBytes("alt 3"));
}

TEST_F(ExportParityTest, WithoutPrivateEntriesOrWithoutATargetNothingIsWritten)
{
    FixtureDatabase().Group(1, "101", "101").Header("102").Entry(101, "Haar").Write('H');
    const ToolResult nothing = Tool("export " + Quoted(tool_target.path()));
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "Privatbank: 0 Byte\nKeine Einträge in der Privatbank; keine Datei geschrieben\n");
    EXPECT_TRUE(Names(tool_target.path()).empty());

    WriteHouses();
    const ToolResult missing = Tool("export " + Quoted(tool_target / "fehlt"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("ist kein Verzeichnis; nichts geschrieben"), std::string::npos) << missing.err;
    EXPECT_EQ(Tool("export").status, 2);
}

}  // namespace
}  // namespace wortfix
