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

TEST(WordFrequencies, RanksAnItemNotInTheListByItsParts)
{
    std::istringstream input("sie\nfrau\nperson\nbild\nkirche\njahr\nweibliche\nweib\nbewegen\nafrika\nfrauen\n");
    const auto list = WordFrequencies::Read(input);
    using C = Commonness;
    const struct {
        const char* text;
        Commonness commonness;
    } cases[] = {
        {"Frau", {C::Listed, 1}},
        // An item of one word is that word, a function word too.
        {"Sie", {C::Listed, 0}},
        // One content word beside complements and function words counts as a
        // compound of that word.
        {"(sich) bewegen", {C::Compound, 8}},
        {"zu Frau", {C::Compound, 1}},
        // A pronoun is no content word, a group with a content word is no complement.
        {"(eine) Sie", {}},
        {"(eine Frau) bewegen", {C::Phrase, 8}},
        // A phrase by its rarest content word, after the compounds by their
        // rarer part, with a joint or a dropped "e", or at a hyphen.
        {"weibliche Person", {C::Phrase, 6}},
        {"Frauensperson", {C::Compound, 10}},
        {"Weibsbild", {C::Compound, 7}},
        {"Kirchjahr", {C::Compound, 5}},
        {"Afrika-Jahr", {C::Compound, 9}},
        // Parts of fewer than three letters, a function word as a part, an
        // unknown word in a phrase: rare.
        {"Siebild", {}},
        {"Evastochter", {}},
        {"liturgisches Jahr", {}},
    };
    for (const auto& c : cases) {
        const auto got = list.CommonnessOf(c.text);
        EXPECT_EQ(got.class_of, c.commonness.class_of) << c.text;
        EXPECT_EQ(got.rank, c.commonness.rank) << c.text;
    }
}

}  // namespace
}  // namespace wortfix
