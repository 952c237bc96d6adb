// wortfix-db upgrade: brings the installed master data into a data
// directory, the user's private entries and corrections kept, or puts the
// newest backup back in place (--undo); as the program's start offers it.
#include <filesystem>
#include <iostream>
#include <optional>

#include "base/visible_text.hh"
#include "records/data_directory.hh"
#include "records/data_upgrade.hh"
#include "records/term_index.hh"
#include "tools/wortfix-db/base_form_table.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

// 0 updated, undone or nothing to do; 1 refused (a database whose private
// library cannot be told, no installed data, no backup) or a failing file.
int Upgrade(const CommandLine& line)
{
    const std::filesystem::path directory = DataDirectory(line);
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error) || !HoldsDatabaseFiles(directory)) {
        Complain(directory.string() +
                 " ist kein Datenverzeichnis mit Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS; mit --dir oder "
                 "WORTFIX_DATA das Datenverzeichnis nennen");
        return ExitRefused;
    }
    BoundedLockWait wait(line.wait, std::cerr);
    RecoverDataUpgrade(directory, &wait);
    const std::filesystem::path installed_directory = InstalledDataOfProgram();
    const std::optional<MasterSet> installed = ReadMasterSet(installed_directory);
    UpgradeSummary summary;
    if (line.Has(UndoOption)) {
        summary = UndoDataUpgrade(directory, installed, &wait);
    } else if (!installed) {
        Complain("in " + installed_directory.string() +
                 " liegen keine vollständigen Stammdaten (26 Datenbanken); es wurde nichts geändert");
        return ExitRefused;
    } else {
        summary = UpgradeDataDirectory(directory, *installed, &wait);
    }
    if (!summary.changed && !summary.problems.empty()) {
        for (const std::string& problem : summary.problems) Complain(problem);
        Complain("es wurde nichts geändert");
        return ExitRefused;
    }
    // Also where the program filled or updated the directory itself, which
    // writes no term index.
    const auto index = TermIndex::Open(directory);
    if (summary.changed || !index || !index->CoversAll()) RefreshTermIndex(directory, std::cerr);
    // The report names the backup, below a directory the call may have named.
    std::cout << VisibleText(UpgradeReport(summary)) << "\n";
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"upgrade [--dir VERZEICHNIS] [--undo]", "neuere installierte Stammdaten übernehmen"},
};

constexpr OptionUse Options[] = {
    {&DirOption,
     "das Datenverzeichnis (sonst das des Programms:\n"
     "WORTFIX_DATA, das aktuelle Verzeichnis mit Datenbanken,\n"
     "das Verzeichnis des Benutzers)"},
    {&UndoOption,
     "die neueste Sicherung zurückholen; die ersetzten Dateien\n"
     "kommen in eine Sicherung für sich"},
    {&WaitOption,
     "so lange höchstens warten, solange ein anderer Vorgang\n"
     "eine Datenbank benutzt (0 bis 86400, sonst 30)"},
};

}  // namespace

const CommandDescription UpgradeCommand{
    .name = "upgrade",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db upgrade [--dir VERZEICHNIS] [--undo] [--wait SEKUNDEN]\n"
        "Bringt die installierten Stammdaten in das Datenverzeichnis: jede Datenbank\n"
        "wird aus den neuen Stammdaten gebaut; die Einträge der Privatbank und die\n"
        "Korrekturen an Stammeinträgen werden übernommen (eine Korrektur, deren\n"
        "Begriff es nicht mehr gibt, als Eintrag der Privatbank). Die alten Dateien\n"
        "bleiben in einem Verzeichnis Sicherung-JJJJMMTT-HHMMSS im Datenverzeichnis.\n"
        "Die Dateien werden erst ersetzt, wenn alle neuen vollständig und geprüft\n"
        "sind; ein Abbruch lässt die alten oder die neuen, nie eine Mischung.\n",
    .options = Options,
    .help_tail =
        "Rückgabewert: 0 erledigt oder nichts zu tun, 1 nicht möglich oder Dateifehler,\n"
        "2 falscher Aufruf.\n",
    .wrong_operands = "upgrade erwartet keine Argumente, nur Optionen",
    .run = Upgrade,
};

}  // namespace wortfix
