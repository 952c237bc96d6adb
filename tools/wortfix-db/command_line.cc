#include "tools/wortfix-db/command_line.hh"

#include <algorithm>

#include "tools/wortfix-db/tool_messages.hh"

namespace wortfix {
namespace {

// The option of command that argument names, and whether its value is glued
// to it ("--dir=X", "-j4").
struct Named {
    const OptionDescription* option = nullptr;
    std::optional<std::string> glued;
    bool short_form = false;
};

Named Recognise(const CommandDescription& command, const std::string& argument)
{
    for (const OptionUse& use : command.options) {
        const OptionDescription& option = *use.option;
        if (argument == option.name) return {&option, std::nullopt, false};
        if (option.takes != OptionValue::None && argument.starts_with(option.name) &&
            argument[option.name.size()] == '=')
            return {&option, argument.substr(option.name.size() + 1), false};
        if (option.short_name.empty() || !argument.starts_with(option.short_name)) continue;
        if (argument.size() == option.short_name.size()) return {&option, std::nullopt, true};
        return {&option, argument.substr(option.short_name.size()), true};
    }
    return {};
}

}  // namespace

bool CommandLine::Has(const OptionDescription& option) const
{
    return std::find(given.begin(), given.end(), &option) != given.end();
}

CommandLineReading ReadCommandLine(const CommandDescription& command, const std::vector<std::string>& arguments)
{
    CommandLineReading reading;
    CommandLine& line = reading.line;
    const auto wrong = [&](std::string mistake) {
        reading.mistake = std::move(mistake);
        return reading;
    };
    const bool dashes = command.option_place == OptionPlace::AnywhereDashes;
    bool operands_only = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (command.option_place == OptionPlace::FirstWordOnly && i > 0) operands_only = true;
        if (operands_only || !argument.starts_with("-") || (dashes && argument == "-")) {
            if (command.max_operands == 0) return wrong(std::string(command.wrong_operands));
            line.operands.push_back(argument);
            continue;
        }
        if (dashes && argument == "--") {
            operands_only = true;
            continue;
        }
        // A command that takes no options reads a word with '-' as a wrong operand.
        if (command.options.empty()) return wrong(std::string(command.wrong_operands));
        Named named = Recognise(command, argument);
        if (named.option == nullptr) return wrong("unbekannte Option " + Echoed(argument));
        const OptionDescription& option = *named.option;
        line.given.push_back(&option);
        if (option.takes == OptionValue::None) continue;
        std::optional<std::string> value = std::move(named.glued);
        if (!value && option.takes == OptionValue::Required && i + 1 < arguments.size()) value = arguments[++i];
        if (auto mistake = option.take(value, line)) return wrong(std::move(*mistake));
    }
    const std::size_t count = line.operands.size();
    if (count < command.min_operands || count > command.max_operands)
        return wrong(std::string(command.wrong_operands));
    return reading;
}

}  // namespace wortfix
