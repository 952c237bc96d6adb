// Text quoted in a message can never drive the terminal it is shown on.
#include "base/visible_text.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(VisibleText, ShowsEveryCharacterThatWouldActOnATerminal)
{
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"Straße „Ä“ – ok", "Straße „Ä“ – ok"},
        {"Ab\x1b[2J\a", "Ab←[2J•"},
        {std::string_view("N\0L\t\r\n\x7f", 7), "N\\x00L○♪◙⌂"},
        {"C1 \xc2\x9b" "2J", "C1 \\u009B2J"},
        {"rechts\xe2\x80\xaelinks \xe2\x81\xa6x\xe2\x80\xa8", "rechts\\u202Elinks \\u2066x\\u2028"},
        {"kaputt \xe2\x82 \xff \xc3", "kaputt \\xE2\\x82 \\xFF \\xC3"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate is no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleText(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace wortfix
