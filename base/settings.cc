#include "base/settings.hh"

#include <cerrno>
#include <cstdlib>

namespace wortfix {
namespace {

std::string Folded(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string folded;
    for (const char c : text) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
}

// Control characters of a value would break the warning's one line.
std::string Printable(const std::string& value)
{
    std::string text;
    for (const char c : value) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return text;
}

}  // namespace

std::optional<bool> ParseOnOff(std::string_view text)
{
    const std::string folded = Folded(text);
    for (const char* on : {"1", "on", "yes", "true", "an", "ja"})
        if (folded == on) return true;
    for (const char* off : {"0", "off", "no", "false", "aus", "nein"})
        if (folded == off) return false;
    return std::nullopt;
}

SettingsReader::SettingsReader() : SettingsReader([](const char* name) { return std::getenv(name); }) {}

SettingsReader::SettingsReader(Lookup lookup) : lookup_(std::move(lookup)) {}

std::optional<std::string> SettingsReader::Value(const char* name) const
{
    const char* value = lookup_(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

void SettingsReader::Warn(const char* name, const std::string& value, const std::string& allowed,
                          const std::string& used)
{
    warnings_.push_back(std::string(name) + "=" + Printable(value) + " ist ungültig (erlaubt: " + allowed +
                        "); es gilt " + used + ".");
}

bool SettingsReader::Switch(const char* name, bool default_value)
{
    const auto value = Value(name);
    if (!value) return default_value;
    if (const auto parsed = ParseOnOff(*value)) return *parsed;
    Warn(name, *value, "1/0, on/off, yes/no, true/false, an/aus, ja/nein", default_value ? "an" : "aus");
    return default_value;
}

long SettingsReader::Number(const char* name, long default_value, long minimum, long maximum)
{
    const auto value = Value(name);
    if (!value) return default_value;
    const std::string text = Folded(*value);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && errno == 0 && number >= minimum && number <= maximum) return number;
    Warn(name, *value, "eine ganze Zahl von " + std::to_string(minimum) + " bis " + std::to_string(maximum),
         std::to_string(default_value));
    return default_value;
}

std::string SettingsReader::Choice(const char* name, std::string_view default_value,
                                   std::initializer_list<std::string_view> choices)
{
    const auto value = Value(name);
    if (!value) return std::string(default_value);
    const std::string folded = Folded(*value);
    std::string allowed;
    for (const std::string_view choice : choices) {
        if (folded == Folded(choice)) return std::string(choice);
        if (!allowed.empty()) allowed += ", ";
        allowed += choice;
    }
    Warn(name, *value, allowed, default_value.empty() ? "die Voreinstellung" : std::string(default_value));
    return std::string(default_value);
}

std::string SettingsReader::Text(const char* name, std::string_view default_value)
{
    return Value(name).value_or(std::string(default_value));
}

}  // namespace wortfix
