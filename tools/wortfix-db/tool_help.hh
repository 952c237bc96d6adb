// The help texts of the data tool, made from the commands' descriptions: the
// overall help lists every command's forms, a command's help its options.
#pragma once

#include <span>
#include <string>

#include "tools/wortfix-db/command_description.hh"

namespace wortfix {

std::string ToolHelp(std::span<const CommandDescription* const> commands);

std::string CommandHelp(const CommandDescription& command);

// The option as its help names it: "--dir VERZEICHNIS", "--color[=WANN]",
// "-j N, --threads=N".
std::string OptionLabel(const OptionDescription& option);

}  // namespace wortfix
