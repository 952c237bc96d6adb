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
        "Bank\tSitzbank\n");
    const auto order = ReadSenseOrder(input);
    ASSERT_EQ(order.choices.size(), 2u);
    EXPECT_EQ(order.choices[0].line, 2u);
    EXPECT_EQ(order.choices[0].word, "Bank");
    EXPECT_EQ(order.choices[0].members, std::vector<std::string>{"Geldinstitut"});
    EXPECT_EQ(order.choices[1].word, "Zug");
    EXPECT_EQ(order.choices[1].members, (std::vector<std::string>{"Bahn", "Eisenbahn"}));
    ASSERT_EQ(order.problems.size(), 2u);
    EXPECT_NE(order.problems[0].find("Zeile 5:"), std::string::npos) << order.problems[0];
    EXPECT_NE(order.problems[1].find("Zeile 6: \"Bank\" steht schon"), std::string::npos) << order.problems[1];
}

}  // namespace
}  // namespace wortfix
