#include "tools/thesaurus/word_frequencies.hh"

#include <gtest/gtest.h>

#include <sstream>

namespace wortfix {
namespace {

TEST(WordFrequencies, RanksTheWordsOfTheListInAnyCase)
{
    std::istringstream input("# Kommentar\nich\ngeld\nöl\r\ngeld\nübel\n");
    const auto list = WordFrequencies::Read(input);
    const struct {
        const char* word;
        std::optional<std::size_t> rank;
    } cases[] = {{"ich", 0}, {"Geld", 1}, {"GELD", 1}, {"Öl", 2}, {"Übel", 3}, {"Knete", std::nullopt},
                 {"# Kommentar", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(list.RankOf(c.word), c.rank) << c.word;
    EXPECT_EQ(WordFrequencies().RankOf("ich"), std::nullopt);
}

}  // namespace
}  // namespace wortfix
