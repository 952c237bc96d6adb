// Counts and decimals as German readers expect them.
#include "base/german_numbers.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(GermanNumbers, CountsTakeSingularOrPlural)
{
    EXPECT_EQ(Counted(0, "Eintrag", "Einträge"), "0 Einträge");
    EXPECT_EQ(Counted(1, "Eintrag", "Einträge"), "1 Eintrag");
    EXPECT_EQ(Counted(2, "Eintrag", "Einträge"), "2 Einträge");
    EXPECT_EQ(Counted(1, "Zeile", "Zeilen"), "1 Zeile");
}

TEST(GermanNumbers, DecimalsTakeTheComma)
{
    EXPECT_EQ(DecimalText(12.25, 1), "12,2");
    EXPECT_EQ(DecimalText(0.5, 2), "0,50");
    EXPECT_EQ(DecimalText(1500, 1), "1500,0");
}

}  // namespace
}  // namespace wortfix
