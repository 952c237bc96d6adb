// The declarative description of the data tool's commands and options: what
// the command line reader accepts, what the help shows, what the bash
// completion and the manual page must offer. Every command fills one
// CommandDescription; the table of them is ToolCommands().
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wortfix {

struct CommandLine;

// What an option's value is, for the reader and the completion.
enum class OptionValue {
    None,      // a switch: --json
    Required,  // --dir VERZEICHNIS or --dir=VERZEICHNIS
    Optional,  // only with "=": --color or --color=WANN
};

// What the completion offers for an option's value.
enum class CompletionKind {
    Nothing,    // a switch, or a number the user types
    Directory,  // directories below what is typed
    Seconds,    // the default of --wait
    Words,      // the option's words, such as auto always never
};

struct OptionDescription {
    std::string_view name{};        // "--threads"
    std::string_view short_name{};  // "-j", or empty; takes its value glued or as the next word
    std::string_view value{};       // "N", or empty for a switch
    OptionValue takes = OptionValue::None;
    CompletionKind completion = CompletionKind::Nothing;
    std::string_view words{};  // for CompletionKind::Words, separated by blanks
    // Takes the option's value (nothing: none was given) into line; the
    // mistake in words when the value is missing or wrong.
    std::optional<std::string> (*take)(const std::optional<std::string>& value, CommandLine& line) = nullptr;
};

// An option as one command takes it, with the lines of its help there (empty:
// the option is explained in the command's text instead). Lines after the
// first are indented under the first by the help's layout.
struct OptionUse {
    const OptionDescription* option = nullptr;
    std::string_view help{};
};

// A line of the tool's overall help: a form of the command and what it does.
struct OverviewLine {
    std::string_view synopsis{};
    std::string_view summary{};
};

// How the reader takes the words that begin with '-'.
enum class OptionPlace {
    Anywhere,        // options and operands mixed; "-" and "--" are unknown options
    AnywhereDashes,  // the same, but "-" is an operand and "--" ends the options
    FirstWordOnly,   // only the first word may be an option, the rest are operands
};

struct CommandDescription {
    std::string_view name{};
    std::span<const OverviewLine> overview{};
    // The help: usage and what the command does, its options, then what
    // follows them (the exit statuses).
    std::string_view help_head{};
    std::span<const OptionUse> options{};
    std::string_view help_tail{};
    OptionPlace option_place = OptionPlace::Anywhere;
    // The operands the command takes and the mistake when they do not fit;
    // a command without options also answers a word with '-' with it.
    std::size_t min_operands = 0;
    std::size_t max_operands = 0;
    std::string_view wrong_operands{};
    int (*run)(const CommandLine& line) = nullptr;
};

// Any number of operands.
inline constexpr std::size_t AnyNumber = static_cast<std::size_t>(-1);

}  // namespace wortfix
