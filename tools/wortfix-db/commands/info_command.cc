// wortfix-db info: the information-line file WORTFIX0.DBS from a text.
#include <filesystem>
#include <iostream>

#include "base/file_error.hh"
#include "base/german_numbers.hh"
#include "base/visible_text.hh"
#include "records/atomic_file.hh"
#include "records/info_file.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/source_file.hh"
#include "tools/wortfix-db/source_text.hh"
#include "tools/wortfix-db/tool_messages.hh"

namespace wortfix {
namespace {

int Info(const CommandLine& line)
{
    const std::string& source_file = line.operands[0];
    const std::string& directory = line.operands[1];
    const SourceFile file(source_file);
    const InfoSource source = ReadInfoSource(file.Text());
    if (!source.problems.empty()) return ReportSourceProblems(source_file, source.problems);
    std::string records;
    for (const auto& text : source.lines) records += text;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw FileError(error.value(), directory, "Info");
    const auto target = std::filesystem::path(directory) / InfoFileName;
    RemoveStaleTemporaries(target);
    WriteFileAtomically(target, records);
    if (const int failure = SyncDirectory(directory)) throw FileError(failure, directory, "Info");
    std::cout << InfoFileName << " in " << VisibleText(directory) << ": "
              << Counted(static_cast<long long>(source.lines.size()), "Zeile", "Zeilen") << "\n";
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"info QUELLE.txt VERZEICHNIS", "WORTFIX0.DBS aus einem Text bauen"},
};

}  // namespace

const CommandDescription InfoCommand{
    .name = "info",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db info QUELLE.txt VERZEICHNIS\n"
        "Schreibt WORTFIX0.DBS nach VERZEICHNIS: Zeile n des UTF-8-Textes wird Satz n\n"
        "(58 Zeichen, mit Leerzeichen aufgefüllt); höchstens 400 Zeilen. Es werden so\n"
        "viele Sätze geschrieben, wie der Text Zeilen hat.\n",
    .min_operands = 2,
    .max_operands = 2,
    .wrong_operands = "info erwartet QUELLE.txt und VERZEICHNIS",
    .run = Info,
};

}  // namespace wortfix
