// The wortfix-db binary run through the shell as a user runs it, with a
// deadline, its exit status and what it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.hh"

namespace wortfix {

struct ToolResult {
    int status = -1;  // exit status; 124 when the deadline passed, -1 for a signal
    std::string out;
    std::string err;
};

// A path quoted for the shell.
inline std::string Quoted(const std::filesystem::path& path)
{
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// Runs `prefix wortfix-db arguments` in a shell (prefix: shell commands such
// as limits, ending in a semicolon or empty); output files go to scratch.
inline ToolResult RunTool(const std::string& arguments, const std::filesystem::path& scratch,
                          const std::string& prefix = {}, int deadline_seconds = 60)
{
    const auto out = scratch / "tool-stdout";
    const auto err = scratch / "tool-stderr";
    const std::string script = prefix + " exec timeout -s KILL " + std::to_string(deadline_seconds) + " '" +
                               WORTFIX_DB_BINARY + "' " + arguments + " >" + Quoted(out) + " 2>" + Quoted(err);
    const std::string command = "bash -c \"" + script + "\"";
    const int status = std::system(command.c_str());
    ToolResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.status == 137) result.status = 124;  // killed at the deadline
    result.out = ReadBytes(out);
    result.err = ReadBytes(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

}  // namespace wortfix
