// The lines the data tool writes to standard error about a call: the wrong
// call with where its help is, the problems of a source, a failing file, and
// every other complaint. Whatever they quote of arguments or files is shown
// visibly, so that nothing typed or read can drive the terminal.
#pragma once

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.hh"
#include "tools/wortfix-db/source_text.hh"
#include "tools/wortfix-db/tool_exit_status.hh"

namespace wortfix {

// "wortfix-db: MISTAKE (Hilfe: wortfix-db COMMAND --help)"; without a command
// the overall help. Returns ExitWrongCall.
int UsageError(std::string_view command, const std::string& mistake);

// "wortfix-db: MESSAGE".
void Complain(const std::string& message);

// A word from the call or the input as a message quotes it: its first 40
// characters, "…" for the rest, so that no word floods the terminal.
std::string Echoed(std::string_view word);

// "FILE:LINE: MESSAGE" for each problem, then that nothing was written.
// Returns ExitRefused.
int ReportSourceProblems(const std::string& file, const std::vector<SourceProblem>& problems);

// What the standard library throws for a failing file operation, as the
// tool reports every failing file.
inline FileError AsFileError(const std::filesystem::filesystem_error& error)
{
    return FileError(error.code().value(), error.path1().string(), "beim Zugriff");
}

// Runs run; a failing file ends lookup and search with ExitTrouble, apart
// from "nothing found".
template <typename Run>
int ReportingFileFailures(Run&& run)
{
    try {
        return run();
    } catch (const FileError& error) {
        std::cerr << error.Report("wortfix-db") << "\n";
        return ExitTrouble;
    } catch (const std::filesystem::filesystem_error& error) {
        std::cerr << AsFileError(error).Report("wortfix-db") << "\n";
        return ExitTrouble;
    }
}

}  // namespace wortfix
