// Times the data tool reports: milliseconds since a start, in German digits.
#pragma once

#include <chrono>
#include <string>

#include "base/german_numbers.hh"

namespace wortfix {

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// "12,5 ms"
inline std::string Milliseconds(double value) { return DecimalText(value, 1) + " ms"; }

}  // namespace wortfix
