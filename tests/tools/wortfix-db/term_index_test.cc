// The term index beside the databases as the lookup relies on it: written
// by build, never the only truth (an entry added a second ago, a database
// replaced or rewritten in place, a damaged or foreign index), and the
// answers through it the same as from the databases alone, over a sample of
// every kind of word on the shipped data.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "base/codepage.hh"
#include "records/database_file.hh"
#include "records/explanation_correction.hh"
#include "records/letter_rules.hh"
#include "records/term_index.hh"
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
    EXPECT_EQ(Terms("lookup Hecke"), (std::vector<std::string>{"Hecke"}));
    EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus"}));
    const ToolResult gone = Tool("lookup Hausboot");
    EXPECT_EQ(gone.status, 1) << "Hausboot is gone";
    EXPECT_EQ(gone.out, "");
    // Replaced by a new file: the same.
    std::filesystem::remove(data / "WORTFIXH.DBS");
    std::filesystem::copy_file(other / "WORTFIXH.DBS", data / "WORTFIXH.DBS");
    EXPECT_EQ(Terms("lookup Hafen"), (std::vector<std::string>{"Hafen"}));
    EXPECT_EQ(Terms("lookup Strasse"), (std::vector<std::string>{"Straße"})) << "the other databases still covered";
}

TEST_F(TermIndexTest, AnIndexThatIsDamagedOrNoFileIsLeftAside)
{
    Build(Source);
    const std::string index = ReadBytes(data / TermIndexFileName);
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"cut", [&] { WriteBytes(data / TermIndexFileName, index.substr(0, index.size() / 2)); }},
        {"garbled header", [&] { WriteBytes(data / TermIndexFileName, std::string(64, 'x') + index.substr(64)); }},
        {"empty", [&] { WriteBytes(data / TermIndexFileName, ""); }},
        {"FIFO",
         [&] {
             std::filesystem::remove(data / TermIndexFileName);
             ASSERT_EQ(::mkfifo((data / TermIndexFileName).c_str(), 0600), 0);
         }},
        {"link to /dev/zero",
         [&] {
             std::filesystem::remove(data / TermIndexFileName);
             std::filesystem::create_symlink("/dev/zero", data / TermIndexFileName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        EXPECT_FALSE(TermIndex::Open(data));
        const ToolResult found = RunTool("lookup Strasse --dir " + Quoted(data), scratch.path(), {}, 20);
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(Terms("lookup Haus"), (std::vector<std::string>{"Haus", "Haus (Familie)"}));
        std::filesystem::remove(data / TermIndexFileName);
    }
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
        const ToolResult old = answer(without.Path());
        const ToolResult indexed = answer(with.Path());
        EXPECT_EQ(indexed.status, old.status);
        EXPECT_EQ(indexed.out, old.out);
        EXPECT_EQ(indexed.err, old.err);
        EXPECT_NE(old.out, "");
    }
}

}  // namespace
}  // namespace wortfix
