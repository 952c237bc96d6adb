// A database cut in the middle of a record, met by every feature that reads
// the databases: named in the message line with the way to the details,
// with the bell, until a key; then the feature goes on with the whole
// records.
#include "shell/damage_notice.hh"

#include <functional>

#include "dictionary/full_text_search.hh"
#include "dictionary/term_entry.hh"
#include "maintenance/demo_browser.hh"
#include "maintenance/export_private.hh"
#include "tests/support/search_fixture.hh"

namespace wortfix {
namespace {

const std::string Notice = "WORTFIXH.DBS beschädigt! wortfix-db check";

struct DamagedDatabaseTest : SearchFixture {
    void SetUp() override
    {
        SearchFixture::SetUp();
        WriteHouseDatabase();
        shell.export_directory = directory.path();
        shell.demo_pause = std::chrono::milliseconds{0};
    }
    void Cut() const
    {
        const auto path = directory / "WORTFIXH.DBS";
        WriteBytes(path, ReadBytes(path) + "ein halber Satz");
    }
    std::string MessageOf(const CellGrid& grid) const { return Cp437ToUtf8(ScreenTextOf(grid)); }
    static std::string ScreenTextOf(const CellGrid& grid)
    {
        std::string text;
        for (int column = 21; column <= 61; ++column) text += static_cast<char>(CellOf(grid, 1, column).character);
        return text;
    }
    // The index of the first screen, at a wait, whose message is the notice.
    std::optional<std::size_t> NoticeAt() const
    {
        for (std::size_t i = 0; i < Screens().size(); ++i)
            if (MessageOf(Screens()[i]) == Notice) return i;
        return std::nullopt;
    }
};

struct FeatureCase {
    const char* name;
    std::function<Feature(Program&)> run;
    std::vector<ShellFixture::Step> before;  // the keys that lead to the reading
};

std::vector<FeatureCase> Features()
{
    return {
        {"lookup", StartSearch, {SearchFixture::Type("haus\r")}},
        {"full-text search",
         [](Program& program) {
             program.search.state.SearchKey = Cp437("haus");
             return FullTextSearch(program);
         },
         {}},
        {"demonstration", DemoBrowser, {}},
        {"export", ExportPrivate, {}},
    };
}

TEST_F(DamagedDatabaseTest, EveryReadingFeatureNamesACutDatabaseUntilAKeyAndGoesOn)
{
    Cut();
    for (const FeatureCase& c : Features()) {
        SCOPED_TRACE(c.name);
        terminal.bells = 0;
        std::vector<Step> steps = c.before;
        steps.push_back(Key(Keys::Enter));  // seen, goes on
        Script(steps);
        try {
            c.run(program);
        } catch (const InputExhausted&) {
            // The feature went on to its next wait.
        }
        files.CloseAllFiles();
        windows.InitWindows(20);
        const auto at = NoticeAt();
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(terminal.bells, 1);
        ASSERT_GT(Screens().size(), *at + 1) << "the feature went on after the key";
        EXPECT_NE(MessageOf(Screens()[*at + 1]), Notice);
    }
}

TEST_F(DamagedDatabaseTest, AWholeDatabaseIsReadWithoutANotice)
{
    for (const FeatureCase& c : Features()) {
        SCOPED_TRACE(c.name);
        terminal.bells = 0;
        std::vector<Step> steps = c.before;
        steps.push_back(Key(Keys::Esc));
        Script(steps);
        try {
            c.run(program);
        } catch (const InputExhausted&) {
        }
        files.CloseAllFiles();
        windows.InitWindows(20);
        EXPECT_FALSE(NoticeAt().has_value());
    }
}

TEST_F(DamagedDatabaseTest, TheNoticeKeepsTheMessageAndTheKeyThatCameBefore)
{
    Cut();
    ASSERT_TRUE(files.database.Open('H'));
    shell.MessageText = Cp437(" Bitte warten!");
    shell.LastKey = OrdinaryKey('x');
    Script({Key(Keys::Esc)});
    EXPECT_TRUE(NoticeDamagedDatabase(program));
    ASSERT_EQ(Screens().size(), 1u);
    EXPECT_EQ(MessageOf(Screens()[0]), Notice);
    EXPECT_EQ(MessageOf(program.TextScreen().Cells()), " Bitte warten!" + std::string(27, ' '));
    EXPECT_EQ(shell.LastKey, OrdinaryKey('x'));
    EXPECT_EQ(files.database.RecordCount(), 116) << "the whole records are read as ever";
    files.CloseAllFiles();
}

}  // namespace
}  // namespace wortfix
