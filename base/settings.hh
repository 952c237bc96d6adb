// Settings from the environment, all read by one set of rules: on/off
// values in every usual spelling, numbers within bounds, a choice among
// words. An invalid value gives a one-line German warning and the default.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

// "1", "on", "yes", "true", "an", "ja" are on; "0", "off", "no", "false",
// "aus", "nein" are off; any case, blanks around ignored. Anything else: none.
std::optional<bool> ParseOnOff(std::string_view text);

class SettingsReader {
public:
    // The value of a variable, nullptr when it is not set.
    using Lookup = std::function<const char*(const char* name)>;

    // Reads the process environment.
    SettingsReader();
    explicit SettingsReader(Lookup lookup);

    // An unset or empty variable gives the default; so does an invalid value,
    // with a warning.
    bool Switch(const char* name, bool default_value);
    long Number(const char* name, long default_value, long minimum, long maximum);
    // One of `choices`, compared in any case, returned as the choice is spelt.
    std::string Choice(const char* name, std::string_view default_value, std::initializer_list<std::string_view> choices);
    // Any non-empty text.
    std::string Text(const char* name, std::string_view default_value);

    // One line each, without the program's name.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    std::optional<std::string> Value(const char* name) const;
    void Warn(const char* name, const std::string& value, const std::string& allowed, const std::string& used);

    Lookup lookup_;
    std::vector<std::string> warnings_;
};

}  // namespace wortfix
