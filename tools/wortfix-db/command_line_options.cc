/*
 * Splits an option word from its value and advances the caller's index past a value given as a
 * separate word. Mistakes come back as text for the user, not as exceptions.
 */
#include "tools/wortfix-db/command_line_options.hh"

#include "tools/wortfix-db/bounded_lock_wait.hh"

namespace wortfix {

bool IsValuedOption(std::string_view argument, std::string_view name)
{
    // The character after the name decides: "--wait=5" matches "--wait", "--waiting" does not.
    return argument.starts_with(name) && (argument.size() == name.size() || argument[name.size()] == '=');
}

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& at)
{
    const std::string& argument = arguments[at];
    // "--wait=" yields an empty value, not a missing one; ParseLockWaitSeconds then refuses it.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) return argument.substr(equals + 1);
    if (at + 1 == arguments.size()) return std::nullopt;
    return arguments[++at];
}

// Nothing returned means success; on a mistake wait keeps its old value.
std::optional<std::string> TakeWaitOption(const std::vector<std::string>& arguments, std::size_t& at,
                                          std::chrono::seconds& wait)
{
    const auto value = OptionValue(arguments, at);
    if (!value) return "--wait erwartet SEKUNDEN";
    const auto seconds = ParseLockWaitSeconds(*value);
    if (!seconds) return "--wait erwartet ganze SEKUNDEN von 0 bis 86400, nicht " + *value;
    wait = *seconds;
    return std::nullopt;
}

}  // namespace wortfix
