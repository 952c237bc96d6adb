// The commands of the data tool, each described and run in a file of its own
// in this folder, and the table of them in the order the help lists them.
#pragma once

#include <span>

#include "tools/wortfix-db/command_description.hh"

namespace wortfix {

extern const CommandDescription BuildCommand;
extern const CommandDescription DumpCommand;
extern const CommandDescription CheckCommand;
extern const CommandDescription InfoCommand;
extern const CommandDescription BenchCommand;
extern const CommandDescription LookupCommand;
extern const CommandDescription SearchCommand;
extern const CommandDescription AddCommand;
extern const CommandDescription ExportCommand;
extern const CommandDescription UpgradeCommand;

std::span<const CommandDescription* const> ToolCommands();

}  // namespace wortfix
