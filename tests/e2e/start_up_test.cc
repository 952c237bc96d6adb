// The first screen a user sees: title line, desktop and the start-up notice,
// in colour and in monochrome, and the information file left behind.
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/e2e/wortfix_session.hh"

namespace wortfix::e2e {
namespace {

std::string GermanDate(std::time_t when)
{
    static const char* const Months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    std::tm local{};
    localtime_r(&when, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%s %04d", local.tm_mday, Months[local.tm_mon], local.tm_year + 1900);
    return text;
}

// Cells, not bytes: "ä" takes two bytes and one column.
int Columns(const std::string& utf8)
{
    int count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

bool InRectangle(int row, int column, int top, int left, int rows, int columns)
{
    return row >= top && row < top + rows && column >= left && column < left + columns;
}

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    Look look;
    bool animations;
};

void PrintTo(const StartCase& start_case, std::ostream* out) { *out << start_case.name; }

class StartUpScreen : public testing::TestWithParam<StartCase> {};

TEST_P(StartUpScreen, ShowsTitleLineDesktopAndNotice)
{
    const StartCase& start = GetParam();
    const Look& look = start.look;
    const std::time_t launched = std::time(nullptr);
    WortfixSession session({.arguments = start.arguments, .animations = start.animations});
    ASSERT_TRUE(session.WaitFor(NoticeShown, "the start-up notice"));

    EXPECT_EQ(session.TextAt(1, 1, 11), "WORTFIX 3.1");
    EXPECT_EQ(session.TextAt(1, 15, 5), "Info:");
    EXPECT_EQ(session.TextAt(1, 21, 41), NoticeMessage + " ");
    const std::string date = GermanDate(launched);
    const std::string date_now = GermanDate(std::time(nullptr));  // in case midnight passed
    const std::string shown = session.TextAt(1, 81 - Columns(date), Columns(date));
    EXPECT_TRUE(shown == date || session.TextAt(1, 81 - Columns(date_now), Columns(date_now)) == date_now)
        << "row 1: " << session.RowText(1) << "\nexpected the date " << date << " ending in column 80";
    const int date_column = 81 - Columns(date);

    EXPECT_EQ(Mismatches(session, 1, 1, 1, 80,
                         [&](int, int column) -> std::optional<ExpectedCell> {
                             if (column <= 11 || (column >= 15 && column <= 19) || column >= date_column) {
                                 return ExpectedCell{"", look.title.fg, look.title.bg};
                             }
                             if (column >= 21 && column <= 61) return ExpectedCell{"", look.message.fg, look.message.bg};
                             return ExpectedCell{" ", 0, 7};  // left by the clearing of the screen
                         }),
              "")
        << session.Describe();

    EXPECT_EQ(Mismatches(session, 2, 1, 23, 80,
                         [&](int row, int column) -> std::optional<ExpectedCell> {
                             if (InRectangle(row, column, 6, 25, 11, 30)) return std::nullopt;  // the notice
                             if (InRectangle(row, column, 7, 55, 11, 2) || InRectangle(row, column, 17, 27, 1, 30)) {
                                 return ExpectedCell{"▓", ShadowColours.fg, ShadowColours.bg};
                             }
                             return ExpectedCell{"▓", look.desktop.fg, look.desktop.bg};
                         }),
              "")
        << session.Describe();

    EXPECT_EQ(Mismatches(session, 6, 25, 11, 30,
                         [&](int row, int column) -> std::optional<ExpectedCell> {
                             if (!InRectangle(row, column, 7, 28, 9, 24)) {
                                 return ExpectedCell{" ", look.notice.fg, look.notice.bg};
                             }
                             const bool top = row == 7, bottom = row == 15, left = column == 28, right = column == 51;
                             std::string frame;
                             if (top || bottom) frame = left ? (top ? "┌" : "└") : right ? (top ? "┐" : "┘") : "─";
                             else if (left || right) frame = "│";
                             return ExpectedCell{frame, look.notice_box.fg, look.notice_box.bg};
                         }),
              "")
        << session.Describe();

    EXPECT_EQ(Mismatches(session, 25, 1, 1, 80, [](int, int) { return ExpectedCell{" ", 0, 7}; }), "")
        << session.Describe();
}

INSTANTIATE_TEST_SUITE_P(Modes, StartUpScreen,
                         testing::Values(StartCase{"ColourWithoutArgument", {}, ColourLook, true},
                                         StartCase{"MonochromeWithoutAnimation", {"m"}, MonochromeLook, false}),
                         [](const testing::TestParamInfo<StartCase>& test) { return test.param.name; });

TEST(StartUp, LeavesAnEmptyInformationFileBehind)
{
    WortfixSession session({.animations = false});
    ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "x"));

    const std::filesystem::path info_file = session.DataDirectory() / "WORTFIX0.DBS";
    ASSERT_TRUE(std::filesystem::exists(info_file));
    EXPECT_EQ(std::filesystem::file_size(info_file), 0u);
}

// A binary that finds no installed master data (this one in the build tree
// has none beside it), started with an empty WORTFIX_DATA: before the screen
// starts it says that the dictionary is empty and where it looked, and the
// program runs. What that start left (an empty WORTFIX0.DBS) is its own
// state: the next start is no refusal, and says the same again.
TEST(StartUp, WithoutInstalledDataSaysWhereItLookedAndAcceptsWhatItLeft)
{
    ScratchDirectory data;
    const std::string looked = (WortfixBinary().parent_path().parent_path() / "share/wortfix/master").string();
    const std::string notice = "WORTFIX: Das Datenverzeichnis " + data.Path().string() +
                               " hält keine Datenbank, und unter " + looked + " liegen keine installierten "
                               "Stammdaten";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start == 1 ? "the first start" : "the second start");
        WortfixSession session({.animations = false, .data_directory = data.Path()});
        ASSERT_TRUE(StartAtMainMenu(session, ColourLook, "x")) << session.Describe();
        const std::string& output = session.RawOutput();
        const std::size_t said = output.find(notice);
        EXPECT_NE(said, std::string::npos) << output.substr(0, 600);
        EXPECT_LT(said, output.find("\x1b[?1049h")) << "said before the screen starts";
        ASSERT_TRUE(session.Down() && session.Down() && session.Down() && session.Down() && session.Down() &&
                    session.SendKeys("\r"));
        const auto status = session.WaitExit();
        ASSERT_TRUE(status && status->exited && status->code == 0) << session.Describe();
        EXPECT_TRUE(std::filesystem::exists(data.Path() / "WORTFIX0.DBS"));
    }
}

}  // namespace
}  // namespace wortfix::e2e
