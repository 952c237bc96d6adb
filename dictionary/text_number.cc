/*
 * Reads a leading integer: blanks, tabs and newlines are skipped, one sign is accepted, and the
 * first non-digit ends it, so " -12a" gives -12 and text without digits gives 0.
 */
#include "dictionary/text_number.hh"

namespace wortfix {

std::int64_t TextNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > TextNumberLimit) value = TextNumberLimit;
    }
    return negative ? -value : value;
}

}  // namespace wortfix
