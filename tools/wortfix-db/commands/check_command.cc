// wortfix-db check: every problem of the 26 databases, one line each.
#include <iostream>

#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/database_check.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_exit_status.hh"

namespace wortfix {
namespace {

int Check(const CommandLine& line)
{
    const std::string& directory = line.operands[0];
    if (IsMissingDirectory(directory)) return ExitRefused;
    const auto problems = CheckDatabases(directory);
    for (const auto& problem : problems) std::cout << FormatProblem(problem) << "\n";
    if (problems.empty()) std::cout << "26 Datenbanken in Ordnung\n";
    return problems.empty() ? ExitDone : ExitRefused;
}

constexpr OverviewLine Overview[] = {
    {"check VERZEICHNIS", "alle 26 Datenbanken prüfen"},
};

}  // namespace

const CommandDescription CheckCommand{
    .name = "check",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db check VERZEICHNIS\n"
        "Prüft alle 26 Datenbanken: ganze Sätze, Index und Kopf, Gruppen im Stammteil\n"
        "ohne Überlappung, Begriffe in der richtigen Gruppe, nur druckbare Zeichen.\n"
        "Eine Zeile je Problem; Rückgabewert 1, wenn es eines gibt.\n",
    .min_operands = 1,
    .max_operands = 1,
    .wrong_operands = "check erwartet VERZEICHNIS",
    .run = Check,
};

}  // namespace wortfix
