#include "records/info_file.hh"

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

std::string Line(char c) { return std::string(InfoLineLength, c); }

TEST(InfoFile, ShortFileGivesZeroLinesForTheRecordsItLacks)
{
    TemporaryDirectory directory;
    std::string bytes;
    for (char c = 'a'; c < 'a' + 10; ++c) bytes += Line(c);
    WriteBytes(directory / InfoFileName, bytes + "partial");
    const auto lines = LoadInfoLines(directory.path());
    ASSERT_EQ(lines.size(), 401u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], Line('a'));
    EXPECT_EQ(lines[10], Line('j'));
    for (std::size_t n = 11; n <= 400; ++n) ASSERT_EQ(lines[n], Line('\0')) << n;
}

TEST(InfoFile, ReadsLinesOneToFourHundredOnlyAndWritesNothing)
{
    TemporaryDirectory directory;
    std::string bytes;
    for (int n = 1; n <= 402; ++n) bytes += Line(static_cast<char>(' ' + n % 90));
    WriteBytes(directory / InfoFileName, bytes);
    const auto lines = LoadInfoLines(directory.path());
    ASSERT_EQ(lines.size(), 401u);
    EXPECT_EQ(lines[400], bytes.substr(399 * InfoLineLength, InfoLineLength));
    EXPECT_EQ(ReadBytes(directory / InfoFileName), bytes);
}

TEST(InfoFile, AMissingFileIsCreatedEmpty)
{
    TemporaryDirectory directory;
    const auto lines = LoadInfoLines(directory.path());
    EXPECT_EQ(lines[1], Line('\0'));
    EXPECT_TRUE(std::filesystem::exists(directory / InfoFileName));
    EXPECT_EQ(std::filesystem::file_size(directory / InfoFileName), 0u);
}

}  // namespace
}  // namespace wortfix
