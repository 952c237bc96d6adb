// The options of the data tool's commands that take a value, as
// `--name VALUE` or `--name=VALUE`, and the value of --wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

// Whether argument is the option name, alone or with "=VALUE".
bool IsValuedOption(std::string_view argument, std::string_view name);

// The value of the option at arguments[at]: the text after '=', or the next
// word (at then moves on to it); nothing when that word is missing.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& at);

// The --wait at arguments[at] into wait; the mistake in words when its value
// is missing or no whole seconds from 0 to 86400.
std::optional<std::string> TakeWaitOption(const std::vector<std::string>& arguments, std::size_t& at,
                                          std::chrono::seconds& wait);

}  // namespace wortfix
