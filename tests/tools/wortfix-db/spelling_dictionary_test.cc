// The spelling dictionary's files as WORTFIX_SPELLING_DICTIONARY may name
// them, where the build makes the base-form table from them: a FIFO, a link
// to a device, a huge sparse file, a directory. Each is named with the
// reason, nothing blocks or fills the memory, and the build goes on without
// the dictionary, the lookup then with the endings alone.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "records/term_index.hh"
#include "tests/support/memory_limit.hh"
#include "tests/support/tool_run.hh"

namespace wortfix {
namespace {

struct UnusableDictionary : ::testing::Test {
    TemporaryDirectory scratch;
    const std::filesystem::path data = scratch / "daten";
    const std::filesystem::path base = scratch / "woerterbuch" / "de_DE";

    void SetUp() override
    {
        std::filesystem::create_directories(base.parent_path());
        WriteBytes(scratch / "quelle.tsv", "Übung\tTraining\nHeu\tGras\n");
        ASSERT_EQ(RunTool("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data), scratch.path()).status, 0);
    }

    // At most 20 s and 1 GB: a dictionary read without bound fails here.
    ToolResult Run(const std::string& arguments)
    {
        return RunTool(arguments, scratch.path(),
                       MemoryLimitPrefix(1000000) + "export WORTFIX_SPELLING_DICTIONARY=" + Quoted(base) + ";", 20);
    }
};

TEST_F(UnusableDictionary, TheBuildNamesItWithTheReasonAndTheEndingsStillLeadToBaseForms)
{
    const std::filesystem::path words = base.string() + ".dic";
    const std::filesystem::path affixes = base.string() + ".aff";
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;
    };
    const Case cases[] = {
        {"FIFO",
         [&] {
             ASSERT_EQ(::mkfifo(words.c_str(), 0600), 0);
             ASSERT_EQ(::mkfifo(affixes.c_str(), 0600), 0);
         },
         words.string() + " ist ein FIFO, keine gewöhnliche Datei"},
        {"link to /dev/zero",
         [&] {
             std::filesystem::create_symlink("/dev/zero", words);
             std::filesystem::create_symlink("/dev/zero", affixes);
         },
         words.string() + " ist ein Gerät, keine gewöhnliche Datei"},
        {"2 GB sparse file",
         [&] {
             std::filesystem::resize_file((WriteBytes(words, ""), words), std::uintmax_t{2} << 30);
             WriteBytes(affixes, "SET UTF-8\n");
         },
         words.string() + " ist 2048 MiB groß, zu groß für ein Rechtschreibwörterbuch"},
        {"directory",
         [&] {
             std::filesystem::create_directory(words);
             WriteBytes(affixes, "SET UTF-8\n");
         },
         words.string() + " ist ein Verzeichnis, keine gewöhnliche Datei"},
        {"affixes a FIFO",
         [&] {
             WriteBytes(words, "1\nHeu\n");
             ASSERT_EQ(::mkfifo(affixes.c_str(), 0600), 0);
         },
         affixes.string() + " ist ein FIFO, keine gewöhnliche Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(words);
        std::filesystem::remove_all(affixes);
        c.plant();
        const std::string said = "wortfix-db: Das Rechtschreibwörterbuch " + c.reason +
                                 "; Grundformen nur nach Endungen (WORTFIX_SPELLING_DICTIONARY prüfen)\n";

        // The build makes its base-form table without it.
        const ToolResult built = Run("build " + Quoted(scratch / "quelle.tsv") + " " + Quoted(data));
        EXPECT_EQ(built.status, 0);
        EXPECT_EQ(built.err, said);

        // Its table is empty: the lookup finds the base form by the endings.
        const ToolResult looked = Run("lookup Übungen --dir " + Quoted(data));
        EXPECT_EQ(looked.status, 0);
        EXPECT_EQ(looked.err, "Übungen → Übung (Grundform)\n");
    }
}

}  // namespace
}  // namespace wortfix
