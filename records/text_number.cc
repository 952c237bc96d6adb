#include "records/text_number.hh"

namespace wortfix {

namespace {

// TextNumber's reading; `end` is where the number stopped, `digits` how many it had.
std::int64_t ReadNumber(std::string_view text, std::size_t& end, std::size_t& digits)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    const std::size_t first_digit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > TextNumberLimit) value = TextNumberLimit;
    }
    end = i;
    digits = i - first_digit;
    return negative ? -value : value;
}

}  // namespace

std::int64_t TextNumber(std::string_view text)
{
    std::size_t end = 0;
    std::size_t digits = 0;
    return ReadNumber(text, end, digits);
}

std::optional<std::int64_t> WholeTextNumber(std::string_view text)
{
    std::size_t end = 0;
    std::size_t digits = 0;
    const std::int64_t value = ReadNumber(text, end, digits);
    if (digits == 0 || text.find_first_not_of(' ', end) != std::string_view::npos) return std::nullopt;
    return value;
}

}  // namespace wortfix
