#include "base/german_numbers.hh"

#include <cstdio>

namespace wortfix {

std::string Counted(long long count, std::string_view singular, std::string_view plural)
{
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string DecimalText(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    for (char& c : result)
        if (c == '.') c = ',';
    return result;
}

}  // namespace wortfix
