#include "tools/thesaurus/sense_order.hh"

#include <gtest/gtest.h>

#include <sstream>

namespace wortfix {
namespace {

TEST(SenseOrder, ReadsOneWordALineAndNamesTheLinesItCannotUse)
{
    std::istringstream input(
        "# Wort<TAB>Mitglied\n"
        "Bank\tGeldinstitut\n"
        "\n"
        "Zug\tBahn\t Eisenbahn \r\n"
        "Schule\n"
        "\tSchwarm\n"
        "Bank\tSitzbank\n");
    const auto order = ReadSenseOrder(input);
    ASSERT_EQ(order.choices.size(), 3u);
    EXPECT_EQ(order.choices[0].line, 2u);
    EXPECT_EQ(order.choices[0].word, "Bank");
    EXPECT_EQ(order.choices[0].members, std::vector<std::string>{"Geldinstitut"});
    EXPECT_EQ(order.choices[1].word, "Zug");
    EXPECT_EQ(order.choices[1].members, (std::vector<std::string>{"Bahn", "Eisenbahn"}));
    // The word alone names its bare line.
    EXPECT_EQ(order.choices[2].word, "Schule");
    EXPECT_TRUE(order.choices[2].members.empty());
    ASSERT_EQ(order.problems.size(), 2u);
    EXPECT_NE(order.problems[0].find("Zeile 6:"), std::string::npos) << order.problems[0];
    EXPECT_NE(order.problems[1].find("Zeile 7: \"Bank\" steht schon"), std::string::npos) << order.problems[1];
}

}  // namespace
}  // namespace wortfix
