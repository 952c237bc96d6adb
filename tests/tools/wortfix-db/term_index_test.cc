// The term index beside the databases as the lookup relies on it: written
// by build, and by the lookup that finds it missing or stale; never the
// only truth (an entry added a second ago, a database replaced or rewritten
// in place, a damaged or foreign index), and the answers through it the
// same as from the databases alone, over a sample of every kind of word on
// the shipped data.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "base/codepage.hh"
#include "records/database_file.hh"
#include "records/explanation_correction.hh"
#include "records/letter_rules.hh"
#include "records/term_index.hh"
#include "tests/support/child_process.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/tool_run.hh"
#include "tools/wortfix-db/base_form_table.hh"
#include "tools/wortfix-db/dictionary_terms.hh"

namespace wortfix {
namespace {

struct TermIndexTest : ::testing::Test {
    TemporaryDirectory scratch;
    const std::filesystem::path data = scratch / "daten";

    void Build(const std::string& source)
    {
        WriteBytes(scratch / "quelle.tsv", source);
        const ToolResult built = RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path());
        ASSERT_EQ(built.status, 0) << built.err;
    }

    ToolResult Tool(const std::string& arguments) { return RunTool(arguments + " --dir " + Quoted(data), scratch.path()); }

    // The terms of the entry lines of a lookup.
    std::vector<std::string> Terms(const std::string& arguments)
    {
        std::vector<std::string> terms;
        std::istringstream lines(Tool(arguments).out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string field;
            for (int k = 0; k < 4 && std::getline(fields, field, '\t'); ++k) {
            }
            terms.push_back(field);
        }
        return terms;
    }
};

const char* const Source =
    "Haus\tHeim, Gebäude\n"
    "Haus (Familie)\tGeschlecht, Sippe\n"
    "Hausboot\tSchiff\n"
    "Straße\tWeg, Gasse\n";

TEST_F(TermIndexTest, BuildWritesTheIndexAndTheLookupAnswersThroughIt)
{
    Build(Source);
    ASSERT_TRUE(std::filesystem::is_regular_file(data / TermIndexFileName));
    const auto index = TermIndex::Open(data);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->CoversAll());
    EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus", "Haus (Familie)"}));
    const ToolResult more = Tool("lookup Haus");
    EXPECT_EQ(more.err, "1 weiterer Eintrag beginnt mit „Haus“; --prefix zeigt ihn\n");
    EXPECT_EQ(Terms("lookup --prefix Haus"), (std::vector<std::string>{"Haus", "Haus (Familie)", "Hausboot"}));
    EXPECT_EQ(Terms("lookup Strasse"), (std::vector<std::string>{"Straße"}));
    EXPECT_EQ(Tool("lookup Hasu").err, "Meinten Sie: Haus\n");
}

TEST_F(TermIndexTest, SynonymsOfEveryMeaningOneALineThroughTheForgivingSteps)
{
    Build(Source);
    const ToolResult synonyms = Tool("lookup --synonyms Haus");
    EXPECT_EQ(synonyms.status, 0);
    EXPECT_EQ(synonyms.out, "Heim\nGebäude\nGeschlecht\nSippe\n");
    const ToolResult respelled = Tool("lookup --synonyms Strasse");
    EXPECT_EQ(respelled.out, "Weg\nGasse\n");
    EXPECT_EQ(respelled.err, "Strasse → Straße (Schreibweise)\n");
    const ToolResult none = Tool("lookup --synonyms Hasu");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "Meinten Sie: Haus\n");
}

TEST_F(TermIndexTest, AnEntryAddedASecondAgoIsFoundAndTheIndexIsLeftAsItIs)
{
    Build(Source);
    const std::string index = ReadBytes(data / TermIndexFileName);
    ASSERT_EQ(Tool("add Hauskatze Stubentiger").status, 0);
    ASSERT_EQ(Tool("add Haus Wohnung").status, 0);
    EXPECT_EQ(Terms("lookup Hauskatze"), (std::vector<std::string>{"Hauskatze"}));
    EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus", "Haus (Familie)", "Haus"}))
        << "the master records, then the private one";
    EXPECT_EQ(Tool("lookup Haus").err, "2 weitere Einträge beginnen mit „Haus“; --prefix zeigt sie\n");
    EXPECT_EQ(Tool("lookup Hauskaze").err, "Meinten Sie: Hauskatze\n");
    EXPECT_EQ(ReadBytes(data / TermIndexFileName), index) << "the new entries are read from the database";
}

TEST_F(TermIndexTest, ACorrectionKeepsTheDatabaseCoveredAndIsShown)
{
    Build(Source);
    DatabaseFile database(data);
    ASSERT_TRUE(database.Open('H'));
    const RecordNumber last = database.RecordCount();
    const EntryRecord before = database.ReadRecord(last);
    ASSERT_EQ(CorrectExplanation(database, last, before.term, {"Wasserfahrzeug", "", ""}), CorrectionResult::Stored);
    database.Close();
    const auto index = TermIndex::Open(data);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->CoverageOf('H').covered) << "explanations are not indexed";
    EXPECT_NE(Tool("lookup Hausboot").out.find("Wasserfahrzeug"), std::string::npos);
}

TEST_F(TermIndexTest, ADatabaseChangedOtherThanByAppendingIsReadFromTheFile)
{
    Build(Source);
    const std::string index = ReadBytes(data / TermIndexFileName);
    // Another set built elsewhere and copied over the file in place: the
    // same file, another content.
    const std::filesystem::path other = scratch / "andere";
    WriteBytes(scratch / "andere.tsv", "Hafen\tPort\nHaus\tBau\nHecke\tZaun\n");
    ASSERT_EQ(RunTool("build " + Quoted(scratch / "andere.tsv") + " " + Quoted(other), scratch.path()).status, 0);
    WriteBytes(data / "WORTFIXH.DBS", ReadBytes(other / "WORTFIXH.DBS"));
    ASSERT_EQ(ReadBytes(data / TermIndexFileName), index);
    EXPECT_FALSE(TermIndex::Open(data)->CoverageOf('H').covered);
    // Each lookup writes a fresh index after its answer; the old one is put
    // back before the next, so that every answer here comes through it.
    const auto stale = [&] { WriteBytes(data / TermIndexFileName, index); };
    EXPECT_EQ(Terms("lookup Hecke"), (std::vector<std::string>{"Hecke"}));
    stale();
    EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus"}));
    stale();
    const ToolResult gone = Tool("lookup Hausboot");
    EXPECT_EQ(gone.status, 1) << "Hausboot is gone";
    EXPECT_EQ(gone.out, "");
    // Replaced by a new file: the same.
    stale();
    std::filesystem::remove(data / "WORTFIXH.DBS");
    std::filesystem::copy_file(other / "WORTFIXH.DBS", data / "WORTFIXH.DBS");
    EXPECT_EQ(Terms("lookup Hafen"), (std::vector<std::string>{"Hafen"}));
    stale();
    EXPECT_EQ(Terms("lookup Strasse"), (std::vector<std::string>{"Straße"})) << "the other databases still covered";
}

TEST_F(TermIndexTest, AnIndexThatIsDamagedOrNoFileIsLeftAside)
{
    Build(Source);
    const std::string index = ReadBytes(data / TermIndexFileName);
    // A damaged file of the index is written anew by the lookup that finds
    // it; anything else under its name is not the lookup's to replace.
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool renewed;
    };
    const Case cases[] = {
        {"cut", [&] { WriteBytes(data / TermIndexFileName, index.substr(0, index.size() / 2)); }, true},
        {"garbled header", [&] { WriteBytes(data / TermIndexFileName, std::string(64, 'x') + index.substr(64)); }, true},
        {"empty", [&] { WriteBytes(data / TermIndexFileName, ""); }, true},
        {"FIFO",
         [&] {
             std::filesystem::remove(data / TermIndexFileName);
             ASSERT_EQ(::mkfifo((data / TermIndexFileName).c_str(), 0600), 0);
         },
         false},
        {"link to /dev/zero",
         [&] {
             std::filesystem::remove(data / TermIndexFileName);
             std::filesystem::create_symlink("/dev/zero", data / TermIndexFileName);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        EXPECT_FALSE(TermIndex::Open(data));
        const ToolResult found = RunTool("lookup Strasse --dir " + Quoted(data), scratch.path(), {}, 20);
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(found.err, "Strasse → Straße (Schreibweise)\n");
        const auto renewed = TermIndex::Open(data);
        EXPECT_EQ(renewed && renewed->CoversAll(), c.renewed);
        if (!c.renewed) {
            EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(data / TermIndexFileName)));
        }
        EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus", "Haus (Familie)"}));
        std::filesystem::remove(data / TermIndexFileName);
    }
}

// A directory the program filled itself has no index, or one that no longer
// covers its databases after an update: the lookup that finds it so answers
// from the databases and writes the index for the next.
struct TermIndexUpkeepTest : TermIndexTest {
    void SetUp() override
    {
        Build(Source);
        std::filesystem::remove(data / TermIndexFileName);
    }

    // A lookup that can only answer an inflected word through the index's
    // base forms: the spelling dictionary is nowhere.
    ToolResult WithoutDictionary(const std::string& arguments)
    {
        return RunTool(arguments + " --dir " + Quoted(data), scratch.path(),
                       "export WORTFIX_SPELLING_DICTIONARY=" + Quoted(scratch / "nirgends") + ";");
    }

    void ExpectCoveringIndex()
    {
        const auto index = TermIndex::Open(data);
        ASSERT_TRUE(index);
        EXPECT_TRUE(index->CoversAll());
        for (const auto& entry : std::filesystem::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(std::string(TermIndexFileName) + "."), std::string::npos)
                << "a temporary is left: " << entry.path();
    }
};

TEST_F(TermIndexUpkeepTest, TheFirstLookupAnswersAndLeavesTheIndexThroughWhichTheSecondAnswers)
{
    const ToolResult first = Tool("lookup Häuser");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "Häuser → Haus (Grundform)\n");
    const std::string answer = first.out;
    EXPECT_NE(answer.find("\tHaus\tHeim, Gebäude"), std::string::npos);
    ExpectCoveringIndex();
    const ToolResult second = WithoutDictionary("lookup Häuser");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, answer);
    EXPECT_EQ(second.err, first.err) << "the base form came from the index, not from the dictionary";
}

// An index without base forms would hide them from every later lookup,
// even once the dictionary is installed.
TEST_F(TermIndexUpkeepTest, WithoutTheSpellingDictionaryNoIndexIsWritten)
{
    const ToolResult found = WithoutDictionary("lookup Strasse");
    EXPECT_EQ(found.status, 0);
    EXPECT_NE(found.out.find("\tStraße\tWeg, Gasse"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(data / TermIndexFileName));
    ASSERT_EQ(Tool("lookup Strasse").status, 0);
    ExpectCoveringIndex();
}

TEST_F(TermIndexUpkeepTest, AnIndexMadeStaleByADatabaseReplacedIsWrittenAnew)
{
    ASSERT_EQ(Tool("lookup Haus").status, 0);
    ExpectCoveringIndex();
    const std::string old_index = ReadBytes(data / TermIndexFileName);
    // As an update puts a database in place: a new file renamed over the old.
    const std::filesystem::path other = scratch / "andere";
    WriteBytes(scratch / "andere.tsv", "Hafen\tPort\nHaus\tBau\nHäuschen\tHütte\n");
    ASSERT_EQ(RunTool("build " + Quoted(scratch / "andere.tsv") + " " + Quoted(other), scratch.path()).status, 0);
    std::filesystem::copy_file(other / "WORTFIXH.DBS", data / "neu");
    std::filesystem::rename(data / "neu", data / "WORTFIXH.DBS");
    const auto stale = TermIndex::Open(data);
    ASSERT_TRUE(stale);
    ASSERT_FALSE(stale->CoversAll());
    EXPECT_EQ(Terms("lookup Hafen"), (std::vector<std::string>{"Hafen"}));
    ExpectCoveringIndex();
    EXPECT_NE(ReadBytes(data / TermIndexFileName), old_index);
    const ToolResult typo = WithoutDictionary("lookup Hafne");
    EXPECT_EQ(typo.err, "Meinten Sie: Hafen\n");
    EXPECT_EQ(Terms("lookup Hausboot"), (std::vector<std::string>{})) << "gone with the old database";
}

// Root may write anywhere, so the child drops to an unprivileged user first.
TEST_F(TermIndexUpkeepTest, AReadOnlyDirectoryIsAnsweredWithoutError)
{
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    const ChildResult result = RunInChild(
        [&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
            // A build tree below a directory only root may enter (a checkout
            // in a private temporary directory) keeps that user from the tool.
            if (::access(WORTFIX_DB_BINARY, X_OK) != 0) return 5;
            const ToolResult found = Tool("lookup Häuser Strasse");
            if (found.status != 0) return 1;
            if (found.err != "Häuser → Haus (Grundform)\n"
                             "Strasse → Straße (Schreibweise)\n")
                return 2;
            return found.out.find("\tStraße\tWeg, Gasse") == std::string::npos ? 4 : 0;
        },
        60);
    ::chmod(data.c_str(), 0755);
    if (result.exited && result.code == 5) GTEST_SKIP() << "the unprivileged user cannot reach " << WORTFIX_DB_BINARY;
    EXPECT_TRUE(result.exited && result.code == 0) << result.Describe();
    EXPECT_FALSE(std::filesystem::exists(data / TermIndexFileName));
}

TEST_F(TermIndexUpkeepTest, TwoLookupsAtOnceBothAnswerAndLeaveOneValidIndex)
{
    const std::string lookup = std::string("'") + WORTFIX_DB_BINARY + "' lookup Häuser --dir " + Quoted(data);
    const std::string script = "cd " + Quoted(scratch.path()) + " || exit 1; { " + lookup + " >out1 2>err1; echo $? >status1; } & " +
                               "{ " + lookup + " >out2 2>err2; echo $? >status2; } & wait";
    ASSERT_EQ(std::system(("timeout 120 bash -c \"" + script + "\"").c_str()), 0);
    for (const char* k : {"1", "2"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ReadBytes(scratch / (std::string("status") + k)), "0\n");
        EXPECT_NE(ReadBytes(scratch / (std::string("out") + k)).find("\tHaus\tHeim, Gebäude"), std::string::npos);
        EXPECT_EQ(ReadBytes(scratch / (std::string("err") + k)),
                  "Häuser → Haus (Grundform)\n");
    }
    ExpectCoveringIndex();
    EXPECT_EQ(WithoutDictionary("lookup Häuser").status, 0);
}

// A person at a terminal is told once why this answer is late; a script
// (standard error not a terminal) sees the output of every other test here.
TEST_F(TermIndexUpkeepTest, AtATerminalTheOneTimeWriteIsSaidOnce)
{
    const auto at_terminal = [&] {
        const std::string command = std::string("'") + WORTFIX_DB_BINARY + "' lookup Hasu --dir " + Quoted(data) +
                                    " >/dev/null";
        const std::filesystem::path screen = scratch / "terminal";
        const std::string script = "timeout 60 script -qec " + Quoted(command) + " /dev/null >" + Quoted(screen);
        const int status = std::system(script.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "suggestions only: " << status;
        return ReadBytes(screen);
    };
    const std::string notice = "wortfix-db: Das Begriffsverzeichnis .wortfix-index fehlt oder ist veraltet und wird "
                               "jetzt einmal neu geschrieben, damit die nächsten Antworten schnell kommen; das dauert "
                               "einige Sekunden.";
    const std::string first = at_terminal();
    EXPECT_NE(first.find("Meinten Sie: Haus"), std::string::npos) << first;
    EXPECT_NE(first.find(notice), std::string::npos) << first;
    const std::string second = at_terminal();
    EXPECT_NE(second.find("Meinten Sie: Haus"), std::string::npos) << second;
    EXPECT_EQ(second.find("Begriffsverzeichnis"), std::string::npos) << second;
}

// Words of every kind from the shipped terms, and the forms users type.
std::vector<std::string> WordSample(const std::filesystem::path& data)
{
    std::vector<std::string> words = {"Strasse", "Muell",  "schoen",  "Häuser",   "Kinder",       "schönsten",
                                      "Übungen", "ging",   "liefen",  "Strase",   "Haeuser",      "Gärten",
                                      "Mütter",  "gehst",  "Bank",    "Bänke",    "aufgestanden", "Qqqxz",
                                      "Zzyzx",   "Hasu",   "GEHEN",   "Fuesse",   "Grüße",        "lief"};
    const DictionaryTerms terms = DictionaryTerms::Load(data);
    const auto& all = terms.All();
    const std::size_t step = std::max<std::size_t>(1, all.size() / 200);
    for (std::size_t i = 0; i < all.size(); i += step) {
        std::string word = all[i].shown;
        if (word.size() < 4 || word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\x84\x94\x81\x8e\x99\x9a\xe1") != std::string::npos)
            continue;
        switch (words.size() % 5) {
        case 0: break;                                                              // the term
        case 1: word = FoldedSpelling(word); break;                                // without umlauts and ß
        case 2: word += word.back() == 'e' ? "n" : "en"; break;                      // inflected, or a near word
        case 3: std::swap(word[word.size() / 2], word[word.size() / 2 + 1]); break;  // a typing slip
        case 4: word += "xq"; break;                                                // no answer
        }
        if (word.size() <= 19) words.push_back(Cp437ToUtf8(word));
    }
    return words;
}

TEST(TermIndexParity, EveryKindOfWordIsAnsweredAsFromTheDatabasesAlone)
{
    const ShippedDataCopy without;
    const ShippedDataCopy with;
    std::ostringstream complaints;
    WriteTermIndexWithBaseForms(with.Path(), complaints);
    ASSERT_TRUE(TermIndex::Open(with.Path()));
    ASSERT_TRUE(TermIndex::Open(with.Path())->CoversAll());
    TemporaryDirectory scratch;
    std::string list;
    for (const std::string& word : WordSample(without.Path())) list += word + "\n";
    WriteBytes(scratch / "woerter", list);
    for (const std::string mode : {"--prefix", "", "--synonyms"}) {
        SCOPED_TRACE(mode);
        const auto answer = [&](const std::filesystem::path& data) {
            return RunTool("lookup " + mode + " --dir " + Quoted(data) + " - < " + Quoted(scratch / "woerter"),
                           scratch.path(), {}, 120);
        };
        // Every run answers from the databases alone and then leaves an index.
        std::filesystem::remove(without.Path() / TermIndexFileName);
        const ToolResult old = answer(without.Path());
        ASSERT_TRUE(TermIndex::Open(without.Path()));
        const ToolResult indexed = answer(with.Path());
        EXPECT_EQ(indexed.status, old.status);
        EXPECT_EQ(indexed.out, old.out);
        EXPECT_EQ(indexed.err, old.err);
        EXPECT_NE(old.out, "");
    }
}

}  // namespace
}  // namespace wortfix
