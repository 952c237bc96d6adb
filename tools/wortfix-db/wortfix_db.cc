// wortfix-db: builds, dumps and checks the database files and the
// information-line file; looks terms up, searches, adds to the private
// library and exports it as the program does. Each command is described and
// run in commands/; here the call is dispatched to it, and what fails is
// reported as one line with the exit status of tool_exit_status.hh.
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "base/descriptor_output.hh"
#include "base/file_error.hh"
#include "base/version.hh"
#include "base/visible_text.hh"
#include "records/lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/tool_exit_status.hh"
#include "tools/wortfix-db/tool_help.hh"
#include "tools/wortfix-db/tool_messages.hh"

namespace wortfix {
namespace {

// Looks at every position and wants the exact text, so an argument that merely contains "--help"
// does not count, while a separate "-h" behind other arguments does.
bool WantsHelp(const std::vector<std::string>& arguments)
{
    for (const auto& argument : arguments)
        if (argument == "--help" || argument == "-h") return true;
    return false;
}

int RunCommand(const CommandDescription& command, const std::vector<std::string>& arguments)
{
    if (WantsHelp(arguments)) {
        std::cout << CommandHelp(command);
        return ExitDone;
    }
    const CommandLineReading reading = ReadCommandLine(command, arguments);
    if (reading.mistake) return UsageError(command.name, *reading.mistake);
    return command.run(reading.line);
}

int Run(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return UsageError({}, "kein Befehl angegeben");
    const std::string name = arguments[0];
    arguments.erase(arguments.begin());
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << ToolHelp(ToolCommands());
        return ExitDone;
    }
    if (name == "--version") {
        std::cout << "wortfix-db " << ProgramVersion << "\n";
        return ExitDone;
    }
    for (const CommandDescription* command : ToolCommands())
        if (name == command->name) return RunCommand(*command, arguments);
    return UsageError({}, "unbekannter Befehl " + Echoed(name));
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    // The standard output through a buffer that keeps the cause of a failed
    // write: a full disk under a dump is reported as such.
    wortfix::DescriptorOutput output(STDOUT_FILENO);
    std::streambuf* const previous = std::cout.rdbuf(&output);
    int status = wortfix::ExitRefused;
    try {
        status = wortfix::Run(argc, argv);
        std::cout.flush();
        // An output cut short is no success.
        if (output.Failure() != 0 || !std::cout)
            throw wortfix::FileError(output.Failure() != 0 ? output.Failure() : EIO, "die Standardausgabe",
                                     "beim Schreiben");
    } catch (const wortfix::LockAbandoned& error) {
        std::cerr << error.Report("wortfix-db") << " Mit --wait SEKUNDEN wartet wortfix-db länger.\n";
        status = wortfix::ExitRefused;
    } catch (const wortfix::FileError& error) {
        std::cerr << error.Report("wortfix-db") << "\n";
        status = wortfix::ExitRefused;
    } catch (const std::filesystem::filesystem_error& error) {
        // The standard library's word for a failing file operation: reported
        // as every failing file is.
        std::cerr << wortfix::AsFileError(error).Report("wortfix-db") << "\n";
        status = wortfix::ExitRefused;
    } catch (const std::bad_alloc&) {
        // Whatever the input: one line and a failure, never an abort.
        std::cerr << "wortfix-db: nicht genug Arbeitsspeicher. Bitte Speicher freigeben und es erneut versuchen.\n";
        status = wortfix::ExitRefused;
    } catch (const std::exception& error) {
        // A fault of the tool itself, not of the call or the files.
        std::cerr << "wortfix-db: interner Fehler: " << wortfix::VisibleText(error.what()) << "\n";
        status = wortfix::ExitInternalError;
    }
    std::cout.rdbuf(previous);
    return status;
}
