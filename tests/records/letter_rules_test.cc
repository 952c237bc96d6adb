#include "records/letter_rules.hh"

#include <gtest/gtest.h>

#include "base/codepage.hh"
#include "records/text_number.hh"

namespace wortfix {
namespace {

TEST(TextNumber, ReadsTheLeadingNumberOfAField)
{
    const struct {
        std::string text;
        std::int64_t number;
    } cases[] = {
        {"", 0},
        {"                   ", 0},
        {std::string(27, '\0'), 0},
        {"101                ", 101},
        {"  \t\n 42", 42},
        {"-5", -5},
        {"+7", 7},
        {"- 5", 0},
        {"12 34", 12},
        {"12a", 12},
        {"abc 12", 0},
        {"\r12", 0},
        {"00000000000000000000000007", 7},
        {"99999999999999999999999999", TextNumberLimit},
        {"-99999999999999999999999999", -TextNumberLimit},
        {"1000000000", TextNumberLimit},
        {"999999999", 999'999'999},
    };
    for (const auto& c : cases) EXPECT_EQ(TextNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(UpperCase, FollowsTheOneRuleOfTheSystem)
{
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"straße", "STRAßE"},
        {"äöü", "ÄÖÜ"},
        {"é ñ å ç", "É Ñ Å Ç"},
        {"ÄÖÜ Haus 19!", "ÄÖÜ HAUS 19!"},
        {"èâ[{", "èâ[{"},  // no other byte changes
    };
    for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8(UpperCase(Cp437(c.text))), c.upper) << c.text;
}

TEST(LetterRules, MapATermToItsDatabaseAndIndexRecord)
{
    const struct {
        const char* term;
        char letter;
        int second;
    } cases[] = {
        {"Ärger", 'A', 18}, {"Öl", 'O', 12},   {"Über", 'U', 2},   {"Maß", 'M', 1},    {"Aßel", 'A', 0},
        {"ärger", 'A', 18}, {"zz", 'Z', 26},   {"bö", 'B', 15},    {"kÜ", 'K', 21},    {"a1", 'A', 0},
        {"a b", 'A', 0},    {"a-", 'A', 0},    {"ßa", '\xE1', 1},  {"éa", '\x90', 1},  {"1a", '1', 1},
    };
    for (const auto& c : cases) {
        const std::string term = Cp437(c.term);
        EXPECT_EQ(DatabaseLetterOf(term), c.letter) << c.term;
        EXPECT_EQ(SecondLetterIndex(term[1]), c.second) << c.term;
    }
    EXPECT_EQ(DatabaseLetterOf(""), ' ');
}

TEST(LetterRules, OnlyTheLettersAToZNameAFile)
{
    EXPECT_EQ(DatabaseFileName('A'), "WORTFIXA.DBS");
    EXPECT_EQ(DatabaseFileName('Z'), "WORTFIXZ.DBS");
    for (const char letter : {'a', ' ', '0', '/', '.', '\0', '@', '[', '\x8E', '\xE1'}) {
        EXPECT_FALSE(IsDatabaseLetter(letter)) << int(letter);
        EXPECT_EQ(DatabaseFileName(letter), std::nullopt) << int(letter);
    }
    ASSERT_EQ(DatabaseLetters.size(), 26u);
    EXPECT_EQ(DatabaseLetters.front(), 'A');
    EXPECT_EQ(DatabaseLetters.back(), 'Z');
}

}  // namespace
}  // namespace wortfix
