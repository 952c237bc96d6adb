/*
 * Checks the catalogue of linked screen layouts: the expected names are in it, and each placed
 * text converts to code page 437 and stays inside the screen.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/codepage.hh"
#include "screen/layout.hh"

namespace wortfix {
namespace {

TEST(LayoutCatalogue, HoldsTheTablesOfEveryLinkedScreen)
{
    std::set<std::string> names;
    for (const Layout* layout : AllLayouts()) names.insert(std::string(layout->Name()));
    for (const char* expected : {"Wartefenster", "Startnotiz", "Titelzeile", "Privat-Bibliothek erweitern",
                                 "Privatbank prüfen", "Demoanzeige"})
        EXPECT_TRUE(names.count(expected)) << expected;
}

// A text that does not convert would stop the program when printed; one that
// runs past column 80 would wrap into the next row.
TEST(LayoutCatalogue, EveryTextConvertsAndEndsWithinTheScreen)
{
    for (const Layout* layout : AllLayouts()) {
        for (const PlacedText& placed : layout->Texts()) {
            const std::string where = std::string(layout->Name()) + " " + std::to_string(placed.row) + "/" +
                                      std::to_string(placed.column) + ": " + std::string(placed.text);
            const auto converted = Utf8ToCp437(placed.text);
            // An assertion rather than an expectation, because the converted text is dereferenced
            // below.
            ASSERT_TRUE(converted.has_value()) << where;
            EXPECT_GE(placed.row, 1) << where;
            EXPECT_LE(placed.row, ScreenRows) << where;
            EXPECT_GE(placed.column, 1) << where;
            // The length is taken after conversion, where an umlaut is one byte and one column; in
            // UTF-8 it has two bytes. A text of 40 characters at column 41 ends at 41 + 40 - 1 =
            // 80 and just fits.
            EXPECT_LE(placed.column + static_cast<int>(converted->size()) - 1, ScreenColumns) << where;
        }
    }
}

}  // namespace
}  // namespace wortfix
