#include "records/full_text_scan.hh"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/codepage.hh"
#include "records/letter_rules.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

FieldPositions At(int term, int line1, int line2, int line3) { return {{term, line1, line2, line3}}; }

struct MatchCase {
    const char* name;
    const char* key;  // UTF-8
    const char* term;
    const char* line1;
    const char* line2;
    const char* line3;
    FieldPositions expected;
};

class FullTextMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FullTextMatchTest, FindsTheFirstOccurrenceInEachField)
{
    const MatchCase& c = GetParam();
    const FullTextMatcher matcher(Cp437(c.key));
    const std::string record = RecordBytes(Cp437(c.term), Cp437(c.line1), Cp437(c.line2), Cp437(c.line3));
    EXPECT_EQ(matcher.Match(record), c.expected);
    EXPECT_EQ(matcher.Match(record).Any(), c.expected.Any());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullTextMatchTest,
    ::testing::Values(
        MatchCase{"RathausInLineTwo", "HAUS", "Gemeinde", "Sitz der Verwaltung", "im Rathaus der Stadt", "",
                  At(0, 0, 7, 0)},
        MatchCase{"TermAndTwoLines", "HAUS", "Hausrat", "Möbel im Haus", "", "haus und Hof",
                  At(1, 10, 0, 1)},
        MatchCase{"OnlyTheFirstOccurrence", "AB", "", "Abc abc ab", "", "", At(0, 1, 0, 0)},
        MatchCase{"UmlautsUpperCased", "ÄRGER", "", "viel ärger", "", "", At(0, 6, 0, 0)},
        MatchCase{"EszettStaysAsItIs", "STRAßE", "Straße", "STRASSE", "", "", At(1, 0, 0, 0)},
        MatchCase{"LowerCaseKeyIsUpperCased", "haus", "", "", "Rathaus", "", At(0, 0, 4, 0)},
        // The key is searched in the whole field: blanks that pad it count.
        MatchCase{"TrailingBlanksOfTheField", "AUS  ", "", "Haus", "", "", At(0, 2, 0, 0)},
        MatchCase{"KeyLongerThanWhatIsLeft", "TAG  X", "Feiertag", "", "", "", At(0, 0, 0, 0)},
        MatchCase{"NoMatchAcrossAFieldBorder", "ENDEANFANG", "", "xxxxxxxxxxxxxxxxxxxxxxxENDE",
                  "ANFANG", "", At(0, 0, 0, 0)},
        MatchCase{"EmptyKeyMatchesNothing", "", "Haus", "", "", "", At(0, 0, 0, 0)}),
    [](const ::testing::TestParamInfo<MatchCase>& param_info) { return std::string(param_info.param.name); });

TEST(UpperCaseTable, IsTheOneUpperCaseRule)
{
    const auto& table = UpperCaseTable();
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(table[static_cast<std::size_t>(code)],
                  static_cast<unsigned char>(UpperCase(static_cast<char>(code))))
            << code;
}

// The search over stored bytes finds what upper-casing the bytes and then
// searching them finds, at every start and end of a range: keys of one to
// forty bytes over text of few distinct bytes, where both anchors of the key
// fit in many places and the whole key in some.
TEST(FullTextFind, FindsWhatTheUpperCasedBytesHold)
{
    const std::string alphabet = Cp437("aAäÄbBéÉ ß");
    std::mt19937 random(23);
    const auto pick = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    const std::string text = pick(3000);
    const std::string upper = UpperCase(text);
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = round < 300 ? 1 + random() % 4 : 5 + random() % 36;
        // Half the keys are taken from the text, so that they occur.
        std::string key = pick(length);
        if (round % 2 == 0) key = text.substr(random() % (text.size() - length), length);
        const FullTextMatcher matcher(key);
        const std::size_t from = random() % 64;
        const std::size_t end = text.size() - random() % 64;
        const char* found = matcher.FindIn(text.data() + from, text.data() + end);
        const void* expected =
            ::memmem(upper.data() + from, end - from, matcher.Key().data(), matcher.Key().size());
        const std::ptrdiff_t expected_at =
            expected == nullptr ? -1 : static_cast<const char*>(expected) - upper.data();
        EXPECT_EQ(found == nullptr ? -1 : found - text.data(), expected_at) << "key " << matcher.Key();
    }
}

struct Visit {
    RecordNumber record;
    std::string bytes;
    FieldPositions positions;
};

struct FullTextScanTest : ::testing::Test {
    TemporaryDirectory directory;
    DatabaseFiles files{directory.path()};

    // A database whose record n holds the term "T<n>", with `records` in all.
    void WriteDatabase(RecordNumber records, const std::vector<std::pair<RecordNumber, std::string>>& special,
                       std::string_view tail = {})
    {
        std::string bytes;
        for (RecordNumber n = 1; n <= records; ++n) {
            std::string term(1, 'T');
            term += std::to_string(n);
            std::string record = RecordBytes(term, "", "", "");
            for (const auto& [at, text] : special)
                if (at == n) record = text;
            bytes += record;
        }
        bytes += tail;
        WriteBytes(directory / "WORTFIXA.DBS", bytes);
        ASSERT_TRUE(files.database.Open('A'));
    }

    std::vector<Visit> ScanAll(std::string_view key, RecordNumber first = FirstDataRecord)
    {
        const FullTextMatcher matcher(key);
        FullTextScanner scanner(matcher);
        std::vector<Visit> visits;
        scanner.Scan(files, first, files.database.RecordCount(),
                     [&](RecordNumber n, std::string_view record, const FieldPositions& positions) {
                         visits.push_back({n, std::string(record), positions});
                         return true;
                     });
        return visits;
    }
};

TEST_F(FullTextScanTest, VisitsEveryRecordInOrderAcrossBlocksWithItsMatches)
{
    // Matches on both sides of each block border, and in the records 1-100
    // that the scan never examines.
    const RecordNumber border = FirstDataRecord + FullTextScanner::BlockRecords;
    const std::vector<std::pair<RecordNumber, std::string>> special = {
        {5, RecordBytes("Rathaus")},
        {FirstDataRecord, RecordBytes("Haus")},
        {border - 1, RecordBytes("", "", "", "Haus")},
        {border, RecordBytes("", "Haus", "", "")},
        {border + FullTextScanner::BlockRecords, RecordBytes("", "", "Hochhaus", "")},
        {5000, RecordBytes("", "", "", std::string(26, ' ') + "H")},
        {5001, RecordBytes("AUSgang")},  // "H" + "AUS" runs across the record border
    };
    WriteDatabase(5001, special, "HAUS and a partial record");
    const auto visits = ScanAll("HAUS");
    ASSERT_EQ(visits.size(), 5001u - 100u);
    std::vector<std::pair<RecordNumber, FieldPositions>> hits;
    for (std::size_t i = 0; i < visits.size(); ++i) {
        ASSERT_EQ(visits[i].record, FirstDataRecord + static_cast<RecordNumber>(i));
        ASSERT_EQ(visits[i].bytes.size(), EntryRecordLength);
        if (visits[i].positions.Any()) hits.emplace_back(visits[i].record, visits[i].positions);
    }
    const std::vector<std::pair<RecordNumber, FieldPositions>> expected = {
        {FirstDataRecord, At(1, 0, 0, 0)},
        {border - 1, At(0, 0, 0, 1)},
        {border, At(0, 1, 0, 0)},
        {border + FullTextScanner::BlockRecords, At(0, 0, 5, 0)},
    };
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(visits.back().bytes, RecordBytes("AUSgang")) << "the record as stored, not upper-cased";
}

TEST_F(FullTextScanTest, TheVisitorStopsTheWalk)
{
    WriteDatabase(300, {});
    const FullTextMatcher matcher("T1");
    FullTextScanner scanner(matcher);
    std::vector<RecordNumber> seen;
    const bool finished = scanner.Scan(files, FirstDataRecord, files.database.RecordCount(),
                                       [&](RecordNumber n, std::string_view, const FieldPositions&) {
                                           seen.push_back(n);
                                           return n < 103;
                                       });
    EXPECT_FALSE(finished);
    EXPECT_EQ(seen, (std::vector<RecordNumber>{101, 102, 103}));
}

TEST_F(FullTextScanTest, ADatabaseOfAHundredRecordsOrFewerHasNothingToExamine)
{
    WriteDatabase(100, {{50, RecordBytes("Haus")}});
    EXPECT_TRUE(ScanAll("HAUS").empty());
}

TEST_F(FullTextScanTest, RecordsThatVanishedSinceTheCountReadAsNulAndMatchNothing)
{
    WriteDatabase(150, {{150, RecordBytes("Haus")}});
    const FullTextMatcher matcher("HAUS");
    FullTextScanner scanner(matcher);
    std::vector<Visit> visits;
    scanner.Scan(files, FirstDataRecord, 160, [&](RecordNumber n, std::string_view record, const FieldPositions& p) {
        visits.push_back({n, std::string(record), p});
        return true;
    });
    ASSERT_EQ(visits.size(), 60u);
    EXPECT_TRUE(visits[49].positions.Any());
    EXPECT_EQ(visits[50].bytes, std::string(EntryRecordLength, '\0'));
    EXPECT_FALSE(visits[59].positions.Any());
}

TEST(PrivateRecord, FromThePrivateStartOnAndEveryRecordForABlankHeader)
{
    EXPECT_FALSE(IsPrivateRecord(101, 200));
    EXPECT_FALSE(IsPrivateRecord(199, 200));
    EXPECT_TRUE(IsPrivateRecord(200, 200));
    EXPECT_TRUE(IsPrivateRecord(101, 0));
}

}  // namespace
}  // namespace wortfix
