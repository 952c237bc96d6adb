// wortfix-db search on a terminal: the hits are coloured unless NO_COLOR,
// --color=never or a dumb terminal says otherwise; --color=always forces it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/e2e/pty_session.hh"

namespace wortfix::e2e {
namespace {

struct ColourCase {
    const char* name;
    std::vector<std::string> options;
    std::map<std::string, std::string> environment;
    bool coloured;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ToolSearchColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ToolSearchColour, TheHitIsColouredOnlyWhereItShouldBe)
{
    const ColourCase& c = GetParam();
    ScratchDirectory scratch;
    std::ofstream(scratch.Path() / "quelle.tsv") << "Rathaus\tAmt der Stadt\n";
    const std::string build = std::string("'") + WORTFIX_DB_BINARY + "' build '" +
                              (scratch.Path() / "quelle.tsv").string() + "' '" + (scratch.Path() / "daten").string() +
                              "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);

    std::vector<std::string> arguments = {"search", "haus", "--dir", (scratch.Path() / "daten").string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    PtySession session(WORTFIX_DB_BINARY, {arguments, 25, 120, c.environment});
    const auto status = session.WaitExit();
    ASSERT_TRUE(status && status->exited && status->code == 0) << session.Describe();

    // R<TAB>101<TAB>master<TAB>Rathaus...: the term from column 25, its hit from 28.
    ASSERT_EQ(session.TextAt(1, 25, 7), "Rathaus") << session.Describe();
    const ScreenCell before = session.CellAt(1, 27);
    const ScreenCell hit = session.CellAt(1, 28);
    EXPECT_EQ(before.fg, 7);
    EXPECT_FALSE(before.bold);
    if (c.coloured) {
        EXPECT_EQ(hit.fg, 4) << "red, in the screen's colour numbers; " << session.Describe();
        EXPECT_TRUE(hit.bold);
    } else {
        EXPECT_EQ(hit.fg, 7);
        EXPECT_FALSE(hit.bold);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolSearchColour,
    ::testing::Values(ColourCase{"ByDefault", {}, {}, true},
                      ColourCase{"NoColor", {}, {{"NO_COLOR", "1"}}, false},
                      ColourCase{"NoColorEmptyIsUnset", {}, {{"NO_COLOR", ""}}, true},
                      ColourCase{"NoColorAuto", {"--color=auto"}, {{"NO_COLOR", "ja"}}, false},
                      ColourCase{"NoColorAlways", {"--color=always"}, {{"NO_COLOR", "1"}}, true},
                      ColourCase{"Never", {"--color=never"}, {}, false},
                      ColourCase{"DumbTerminal", {}, {{"TERM", "dumb"}}, false}),
    [](const ::testing::TestParamInfo<ColourCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace wortfix::e2e
