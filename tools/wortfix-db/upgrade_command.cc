#include "tools/wortfix-db/upgrade_command.hh"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

#include "base/settings.hh"
#include "base/visible_text.hh"
#include "records/data_directory.hh"
#include "records/data_upgrade.hh"
#include "tools/wortfix-db/base_form_table.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line_options.hh"

namespace wortfix {

const char* const UpgradeCommandHelp =
    "Aufruf: wortfix-db upgrade [--dir VERZEICHNIS] [--undo] [--wait SEKUNDEN]\n"
    "Bringt die installierten Stammdaten in das Datenverzeichnis: jede Datenbank\n"
    "wird aus den neuen Stammdaten gebaut; die Einträge der Privatbank und die\n"
    "Korrekturen an Stammeinträgen werden übernommen (eine Korrektur, deren\n"
    "Begriff es nicht mehr gibt, als Eintrag der Privatbank). Die alten Dateien\n"
    "bleiben in einem Verzeichnis Sicherung-JJJJMMTT-HHMMSS im Datenverzeichnis.\n"
    "Die Dateien werden erst ersetzt, wenn alle neuen vollständig und geprüft\n"
    "sind; ein Abbruch lässt die alten oder die neuen, nie eine Mischung.\n"
    "  --dir VERZEICHNIS  das Datenverzeichnis (sonst das des Programms:\n"
    "                     WORTFIX_DATA, das aktuelle Verzeichnis mit Datenbanken,\n"
    "                     das Verzeichnis des Benutzers)\n"
    "  --undo             die neueste Sicherung zurückholen; die ersetzten Dateien\n"
    "                     kommen in eine Sicherung für sich\n"
    "  --wait SEKUNDEN    so lange höchstens warten, solange ein anderer Vorgang\n"
    "                     eine Datenbank benutzt (0 bis 86400, sonst 30)\n"
    "Rückgabewert: 0 erledigt oder nichts zu tun, 1 nicht möglich oder Dateifehler,\n"
    "2 falscher Aufruf.\n";

namespace {

int WrongUsage(const std::string& mistake)
{
    std::cerr << "wortfix-db: " << VisibleText(mistake) << " (Hilfe: wortfix-db upgrade --help)\n";
    return 2;
}

}  // namespace

int UpgradeCommand(const std::vector<std::string>& arguments)
{
    std::optional<std::filesystem::path> given;
    bool undo = false;
    std::chrono::seconds wait_limit = DefaultLockWait;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--undo") {
            undo = true;
        } else if (IsValuedOption(argument, "--dir")) {
            const std::string value = OptionValue(arguments, i).value_or("");
            if (value.empty()) return WrongUsage("--dir erwartet ein VERZEICHNIS");
            given = value;
        } else if (IsValuedOption(argument, "--wait")) {
            if (const auto mistake = TakeWaitOption(arguments, i, wait_limit)) return WrongUsage(*mistake);
        } else {
            return WrongUsage(argument.starts_with("-") ? "unbekannte Option " + argument
                                                        : "upgrade erwartet keine Argumente, nur Optionen");
        }
    }
    SettingsReader settings;
    const std::filesystem::path directory =
        given ? *given : ChooseDataDirectory(DataDirectoryInputsFrom(settings)).directory;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error) || !HoldsDatabaseFiles(directory)) {
        std::cerr << "wortfix-db: " << VisibleText(directory.string())
                  << " ist kein Datenverzeichnis mit Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS; mit --dir oder "
                     "WORTFIX_DATA das Datenverzeichnis nennen\n";
        return 1;
    }
    BoundedLockWait wait(wait_limit, std::cerr);
    RecoverDataUpgrade(directory, &wait);
    const std::filesystem::path installed_directory = InstalledDataOfProgram();
    const std::optional<MasterSet> installed = ReadMasterSet(installed_directory);
    UpgradeSummary summary;
    if (undo) {
        summary = UndoDataUpgrade(directory, installed, &wait);
    } else if (!installed) {
        std::cerr << "wortfix-db: in " << VisibleText(installed_directory.string())
                  << " liegen keine vollständigen Stammdaten (26 Datenbanken); es wurde nichts geändert\n";
        return 1;
    } else {
        summary = UpgradeDataDirectory(directory, *installed, &wait);
    }
    if (!summary.changed && !summary.problems.empty()) {
        for (const std::string& problem : summary.problems) std::cerr << "wortfix-db: " << VisibleText(problem) << "\n";
        std::cerr << "wortfix-db: es wurde nichts geändert\n";
        return 1;
    }
    if (summary.changed) RefreshTermIndex(directory, std::cerr);
    std::cout << UpgradeReport(summary) << "\n";
    return 0;
}

}  // namespace wortfix
