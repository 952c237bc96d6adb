// Figures in German for people to read: a count with its noun in singular
// or plural ("1 Eintrag", "2 Einträge") and the decimal comma ("12,5 ms").
// Output for scripts keeps its own fixed form and does not use these.
#pragma once

#include <string>
#include <string_view>

namespace wortfix {

std::string Counted(long long count, std::string_view singular, std::string_view plural);

// The value with `decimals` digits after a decimal comma.
std::string DecimalText(double value, int decimals);

}  // namespace wortfix
