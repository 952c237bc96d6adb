#include "tools/wortfix-db/commands/tool_commands.hh"

namespace wortfix {

std::span<const CommandDescription* const> ToolCommands()
{
    static const CommandDescription* const commands[] = {
        &BuildCommand,  &DumpCommand,   &CheckCommand, &InfoCommand,   &BenchCommand,
        &LookupCommand, &SearchCommand, &AddCommand,   &ExportCommand, &UpgradeCommand,
    };
    return commands;
}

}  // namespace wortfix
