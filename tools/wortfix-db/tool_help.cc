#include "tools/wortfix-db/tool_help.hh"

#include <algorithm>

namespace wortfix {
namespace {

constexpr std::string_view ToolHelpHead =
    "Aufruf: wortfix-db BEFEHL [OPTIONEN] ARGUMENTE\n"
    "Baut, zeigt und prüft die Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS und die\n"
    "Informationsdatei WORTFIX0.DBS.\n"
    "\n"
    "Befehle:\n";

constexpr std::string_view ToolHelpTail =
    "\n"
    "  wortfix-db BEFEHL --help zeigt die Hilfe eines Befehls,\n"
    "  wortfix-db --version die Version.\n"
    "\n"
    "Rückgabewert: 0 in Ordnung, 1 Fehler in Eingabe oder Daten, 2 falscher Aufruf;\n"
    "bei lookup und search wie bei grep: 0 gefunden, 1 nichts gefunden, 2 Fehler.\n";

// The summaries of the overall help begin in this column (from 0) unless a
// longer form pushes them on; two blanks at least stand between.
constexpr std::size_t SummaryColumn = 40;
// The help lines of the options begin in this column.
constexpr std::size_t OptionHelpColumn = 21;

// Columns of a UTF-8 text: its characters, not its bytes.
std::size_t Columns(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// "left", blanks up to column, at least two, then "right".
std::string Aligned(std::string_view left, std::size_t column, std::string_view right)
{
    std::string line(left);
    line.append(std::max<std::size_t>(2, column > Columns(left) ? column - Columns(left) : 0), ' ');
    line += right;
    return line;
}

}  // namespace

std::string OptionLabel(const OptionDescription& option)
{
    std::string label;
    switch (option.takes) {
    case OptionValue::None: return std::string(option.name);
    case OptionValue::Optional: return std::string(option.name) + "[=" + std::string(option.value) + "]";
    case OptionValue::Required:
        if (!option.short_name.empty())
            label = std::string(option.short_name) + " " + std::string(option.value) + ", " +
                    std::string(option.name) + "=" + std::string(option.value);
        else
            label = std::string(option.name) + " " + std::string(option.value);
        return label;
    }
    return label;
}

std::string ToolHelp(std::span<const CommandDescription* const> commands)
{
    std::string help(ToolHelpHead);
    for (const CommandDescription* command : commands)
        for (const OverviewLine& line : command->overview)
            help += Aligned("  " + std::string(line.synopsis), SummaryColumn, line.summary) + "\n";
    help += ToolHelpTail;
    return help;
}

std::string CommandHelp(const CommandDescription& command)
{
    std::string help(command.help_head);
    for (const OptionUse& use : command.options) {
        if (use.help.empty()) continue;
        std::string_view lines = use.help;
        bool first = true;
        while (!lines.empty()) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            const std::string_view text = lines.substr(0, end);
            help += first ? Aligned("  " + OptionLabel(*use.option), OptionHelpColumn, text)
                          : std::string(OptionHelpColumn, ' ') + std::string(text);
            help += "\n";
            first = false;
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
    }
    help += command.help_tail;
    return help;
}

}  // namespace wortfix
