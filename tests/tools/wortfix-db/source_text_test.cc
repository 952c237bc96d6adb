#include "tools/wortfix-db/source_text.hh"

#include <gtest/gtest.h>

#include "base/codepage.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

TEST(GermanOrder, FoldsCaseAndUmlautsAndBreaksTiesPlainAndSmallFirst)
{
    const char* const ordered[] = {
        "Abend", "abends", "Apfel", "Äpfel", "Apfelbaum", "arm", "Arm", "Ärmel", "Bar", "bär", "Bär", "Bars",
        "Masse", "Maße", "Massen", "Mull", "Müll", "Müller", "Ölung", "Olymp", "Straße", "Strasse1",
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(GermanLess(Cp437(ordered[i]), Cp437(ordered[i + 1]))) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_FALSE(GermanLess(Cp437(ordered[i + 1]), Cp437(ordered[i]))) << ordered[i + 1] << " < " << ordered[i];
    }
    EXPECT_FALSE(GermanLess("Haus", "Haus"));
}

TEST(EntrySource, ReadsEntriesSkippingCommentsAndEmptyLines)
{
    const auto source = ReadEntrySource(
        "\xEF\xBB\xBF# Kopf\n"
        "\n"
        "Haus\tGebäude\tHeim\r\n"
        "Öl\n"
        "Neunzehnbuchstaben1\t" + std::string(27, 'x') + "\tb\tc\n");
    ASSERT_TRUE(source.problems.empty()) << source.problems[0].message;
    ASSERT_EQ(source.entries.size(), 3u);
    EXPECT_EQ(source.entries[0].line_number, 3);
    EXPECT_EQ(source.entries[0].line1, Cp437("Gebäude"));
    EXPECT_EQ(source.entries[0].line2, "Heim");
    EXPECT_EQ(source.entries[0].line3, "");
    EXPECT_EQ(source.entries[1].term, Cp437("Öl"));
    EXPECT_EQ(source.entries[1].line1, "");
    EXPECT_EQ(source.entries[2].term, "Neunzehnbuchstaben1");
}

TEST(EntrySource, ReportsEveryLineThatCannotBeStoredWithItsNumber)
{
    const struct {
        std::string line;
        const char* part_of_message;
    } cases[] = {
        {"Zwanzigbuchstaben123\tzu lang", "20 Zeichen"},
        {"Haus\t" + std::string(28, 'x'), "28 Zeichen"},
        {"Haus\tkostet 5 €", "CP437"},
        {"Haus\tmit\x01Steuerzeichen", "Steuerzeichen"},
        {"Haus\t\xC3(kaputt", "UTF-8"},
        {"ßig\tx", "1. Zeichen"},
        {"1a\tx", "1. Zeichen"},
        {" Haus\tx", "1. Zeichen"},
        {"élan\tx", "1. Zeichen"},
        {"Aßel\tx", "2. Zeichen"},
        {"A\tx", "2. Zeichen"},
        {"A-Team\tx", "2. Zeichen"},
        {"Haus\ta\tb\tc\td", "vier Felder"},
    };
    for (const auto& c : cases) {
        const auto source = ReadEntrySource("# Kopf\nGut\tok\n" + c.line + "\n");
        ASSERT_EQ(source.problems.size(), 1u) << c.line;
        EXPECT_EQ(source.problems[0].line_number, 3) << c.line;
        EXPECT_NE(source.problems[0].message.find(c.part_of_message), std::string::npos)
            << c.line << ": " << source.problems[0].message;
        EXPECT_EQ(source.entries.size(), 1u);
    }
}

TEST(InfoSource, PadsLinesAndRefusesWhatDoesNotFit)
{
    const auto good = ReadInfoSource("Über WORTFIX\n\n" + std::string(58, '-') + "\n");
    ASSERT_TRUE(good.problems.empty());
    ASSERT_EQ(good.lines.size(), 3u);
    EXPECT_EQ(good.lines[0], Cp437("Über WORTFIX") + std::string(46, ' '));
    EXPECT_EQ(good.lines[1], std::string(58, ' '));

    const auto long_line = ReadInfoSource("gut\n" + std::string(59, 'x') + "\n");
    ASSERT_EQ(long_line.problems.size(), 1u);
    EXPECT_EQ(long_line.problems[0].line_number, 2);

    std::string many;
    for (int n = 0; n < 401; ++n) many += "Zeile\n";
    ASSERT_EQ(ReadInfoSource(many).problems.size(), 1u);
    many.resize(many.size() - 6);
    EXPECT_TRUE(ReadInfoSource(many).problems.empty()) << "400 lines fit";

    EXPECT_EQ(ReadInfoSource("Tab\tim Text\n").problems.size(), 1u);
}

}  // namespace
}  // namespace wortfix
