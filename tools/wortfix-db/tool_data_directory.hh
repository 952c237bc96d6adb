// The directories the data tool's commands work in: the one --dir names or
// the program would choose, and the checks that it is usable, with the
// reason in words when it is not.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/wortfix-db/command_line.hh"

namespace wortfix {

// --dir, or the directory the program would choose; nothing is created or
// filled here, as the program does for a new per-user directory.
std::filesystem::path DataDirectory(const CommandLine& line);

// The same for reading: before the program's first start, while that
// directory would still be filled from the installed master data, those.
std::filesystem::path DirectoryToRead(const CommandLine& line);

// A data directory must be a directory holding database files; the reason
// why it is not, in words.
std::optional<std::string> UnusableDataDirectory(const std::filesystem::path& directory);

// A directory to read from must be there; nothing is created for it. Says so
// on standard error when it is not.
bool IsMissingDirectory(const std::string& directory);

}  // namespace wortfix
