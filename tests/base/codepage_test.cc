#include "base/codepage.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(Codepage, GermanLettersAndFramesHaveTheirCodes)
{
    EXPECT_EQ(Cp437("äöüÄÖÜß▓█═"), "\x84\x94\x81\x8E\x99\x9A\xE1\xB2\xDB\xCD");
    EXPECT_EQ(Cp437ToUtf8("\x84\xE1\xC9"), "äß╔");
    EXPECT_FALSE(Utf8ToCp437("€").has_value());
    EXPECT_FALSE(Utf8ToCp437("\xC3").has_value());  // cut UTF-8
    for (int code = 1; code < 256; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
}

}  // namespace
}  // namespace wortfix
