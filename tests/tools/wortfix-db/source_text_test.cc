#include "tools/wortfix-db/source_text.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "records/entry_record.hh"
#include "records/letter_rules.hh"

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

// The key as bytes orders terms as the key does, and only equal terms
// alike: every pair of a set of terms that differ at each level.
TEST(GermanOrder, TheKeyAsBytesComparesAsTheKey)
{
    const char* const terms[] = {"Abend", "abend", "Äbend", "äbend", "Abende", "Straße", "Strasse", "STRASSE",
                                 "Strassé", "Bär", "Bar", "bar", "Ba", "B", "Ærger", "Aerger", "aerger",
                                 "Zebra 1", "Zebra", "Zebra  ", "Müll", "Mull", "Muell", "Ñandu", "Nandu"};
    const auto sign = [](auto value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
    for (const char* first : terms) {
        for (const char* second : terms) {
            const std::string a = Cp437(first);
            const std::string b = Cp437(second);
            char a_bytes[GermanSortBytesFor(TermWidth)];
            char b_bytes[GermanSortBytesFor(TermWidth)];
            const std::size_t a_size = GermanSortBytes(a, a_bytes);
            const std::size_t b_size = GermanSortBytes(b, b_bytes);
            const int by_memcmp = std::memcmp(a_bytes, b_bytes, std::min(a_size, b_size));
            const int bytes = by_memcmp != 0 ? sign(by_memcmp) : sign(static_cast<long>(a_size) - static_cast<long>(b_size));
            const auto by_key = GermanKeyOf(a) <=> GermanKeyOf(b);
            EXPECT_EQ(bytes, by_key < 0 ? -1 : by_key > 0 ? 1 : 0) << first << " against " << second;
        }
    }
}

// The index of a source holds what ReadEntrySource reads, with the same
// problems at the same line numbers, however many parts are indexed side by
// side.
TEST(EntrySource, TheIndexAgreesWithTheEntriesWhateverTheThreads)
{
    std::string text = "\xEF\xBB\xBF# Kopf\n";
    for (int i = 0; i < 60; ++i) {
        text += "Haus" + std::to_string(i) + "\tGebäude\r\n";
        if (i % 7 == 0) text += "\n";
        if (i % 11 == 0) text += "Ökonom\t" + std::string(28, 'x') + "\n";
        if (i % 13 == 0) text += "1Haus\n";
        text += "Zebra" + std::to_string(i) + "\n";
    }
    text += "Ende\tohne Zeilenende";
    const EntrySource entries = ReadEntrySource(text);
    ASSERT_FALSE(entries.problems.empty());
    for (const unsigned threads : {1u, 3u, 16u, 500u}) {
        SCOPED_TRACE(threads);
        const SourceIndex index = IndexEntrySource(text, threads);
        ASSERT_EQ(index.problems.size(), entries.problems.size());
        for (std::size_t i = 0; i < entries.problems.size(); ++i) {
            EXPECT_EQ(index.problems[i].line_number, entries.problems[i].line_number);
            EXPECT_EQ(index.problems[i].message, entries.problems[i].message);
        }
        EXPECT_EQ(index.entries, static_cast<long long>(entries.entries.size()));
        std::vector<std::string> terms;
        for (const auto& lines : index.by_letter)
            for (const SourceLine& line : lines) {
                char record[EntryRecordLength];
                terms.emplace_back(record, EntryRecordAt(text, line.offset, record));
            }
        std::vector<std::string> expected;
        for (const char letter : {'E', 'H', 'O', 'Z'})
            for (const SourceEntry& entry : entries.entries)
                if (DatabaseLetterOf(entry.term) == letter) expected.push_back(entry.term);
        EXPECT_EQ(terms, expected);
    }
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
