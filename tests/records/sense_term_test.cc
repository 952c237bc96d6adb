#include "records/sense_term.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(SenseTerm, TheWordOfATermAndWhetherATermBelongsToAWord)
{
    const struct {
        const char* term;
        const char* word;
        bool of_bank;
    } cases[] = {
        {"Bank", "Bank", true},
        {"Bank (Sitzmöbel)", "Bank", true},
        {"Bank (Sitzmöbel)   ", "Bank", true},
        {"Bank               ", "Bank               ", true},
        {"Bankangestellter", "Bankangestellter", false},
        {"Bank (Sitz", "Bank (Sitz", false},
        {"Bankx (Sitz)", "Bankx", false},
        {"(sich)", "(sich)", false},
        {"bank", "bank", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordOfTerm(c.term), c.word) << c.term;
        EXPECT_EQ(IsTermOfWord(c.term, "Bank"), c.of_bank) << c.term;
    }
    EXPECT_EQ(TermWithMark("Bank", "Sitzmöbel"), "Bank (Sitzmöbel)");
}

}  // namespace
}  // namespace wortfix
