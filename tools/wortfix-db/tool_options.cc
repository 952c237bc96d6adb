#include "tools/wortfix-db/tool_options.hh"

#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/tool_messages.hh"

namespace wortfix {
namespace {

using Value = std::optional<std::string>;
using Mistake = std::optional<std::string>;

Mistake TakeDirectory(const Value& value, CommandLine& line)
{
    if (!value || value->empty()) return "--dir erwartet ein VERZEICHNIS";
    line.directory = *value;
    return std::nullopt;
}

Mistake TakeWait(const Value& value, CommandLine& line)
{
    if (!value) return "--wait erwartet SEKUNDEN";
    const auto seconds = ParseLockWaitSeconds(*value);
    if (!seconds) return "--wait erwartet ganze SEKUNDEN von 0 bis 86400, nicht " + Echoed(*value);
    line.wait = *seconds;
    return std::nullopt;
}

Mistake TakeColour(const Value& value, CommandLine& line)
{
    const std::string when = value.value_or("auto");
    if (when == "auto") line.colour = ColourChoice::Auto;
    else if (when == "always") line.colour = ColourChoice::Always;
    else if (when == "never") line.colour = ColourChoice::Never;
    else return "--color erwartet auto, always oder never, nicht " + Echoed(when);
    return std::nullopt;
}

// At most four digits: a count of threads, never an overflow.
Mistake TakeThreads(const Value& value, CommandLine& line)
{
    if (!value) return "-j erwartet eine Zahl von Threads";
    const bool digits = !value->empty() && value->size() <= 4 && value->find_first_not_of("0123456789") == std::string::npos;
    const unsigned number = digits ? static_cast<unsigned>(std::stoul(*value)) : 0;
    if (number < 1) return "-j erwartet eine Zahl von Threads ab 1, nicht " + Echoed(*value);
    line.threads = number;
    return std::nullopt;
}

}  // namespace

const OptionDescription DirOption{.name = "--dir",
                                  .value = "VERZEICHNIS",
                                  .takes = OptionValue::Required,
                                  .completion = CompletionKind::Directory,
                                  .take = TakeDirectory};
const OptionDescription WaitOption{.name = "--wait",
                                   .value = "SEKUNDEN",
                                   .takes = OptionValue::Required,
                                   .completion = CompletionKind::Seconds,
                                   .take = TakeWait};
const OptionDescription JsonOption{.name = "--json"};
const OptionDescription ColourOption{.name = "--color",
                                     .value = "WANN",
                                     .takes = OptionValue::Optional,
                                     .completion = CompletionKind::Words,
                                     .words = "auto always never",
                                     .take = TakeColour};
const OptionDescription ThreadsOption{.name = "--threads",
                                      .short_name = "-j",
                                      .value = "N",
                                      .takes = OptionValue::Required,
                                      .take = TakeThreads};
const OptionDescription ExactOption{.name = "--exact"};
const OptionDescription ProgramOption{.name = "--program"};
const OptionDescription PrefixOption{.name = "--prefix"};
const OptionDescription SynonymsOption{.name = "--synonyms"};
const OptionDescription WithoutLabelsOption{.name = "--without-labels"};
const OptionDescription TimeOption{.name = "--time"};
const OptionDescription UndoOption{.name = "--undo"};
const OptionDescription SourceOption{.name = "--source"};

}  // namespace wortfix
