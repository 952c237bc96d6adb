#include "tools/wortfix-db/upgrade_command.hh"

#include <filesystem>
#include <iostream>
#include <optional>

#include "base/settings.hh"
#include "records/data_directory.hh"
#include "records/data_upgrade.hh"

namespace wortfix {

const char* const UpgradeCommandHelp =
    "Aufruf: wortfix-db upgrade [--dir VERZEICHNIS] [--undo]\n"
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
    "Rückgabewert: 0 erledigt oder nichts zu tun, 1 nicht möglich oder Dateifehler,\n"
    "2 falscher Aufruf.\n";

namespace {

int WrongUsage(const std::string& mistake)
{
    std::cerr << "wortfix-db: " << mistake << " (Hilfe: wortfix-db upgrade --help)\n";
    return 2;
}

}  // namespace

int UpgradeCommand(const std::vector<std::string>& arguments)
{
    std::optional<std::filesystem::path> given;
    bool undo = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--undo") {
            undo = true;
        } else if (argument == "--dir" || argument.starts_with("--dir=")) {
            const std::string value =
                argument == "--dir" ? (i + 1 < arguments.size() ? arguments[++i] : std::string()) : argument.substr(6);
            if (value.empty()) return WrongUsage("--dir erwartet ein VERZEICHNIS");
            given = value;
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
        std::cerr << "wortfix-db: " << directory.string()
                  << " ist kein Datenverzeichnis mit Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS; mit --dir oder "
                     "WORTFIX_DATA das Datenverzeichnis nennen\n";
        return 1;
    }
    RecoverDataUpgrade(directory);
    const std::filesystem::path installed_directory = InstalledDataOfProgram();
    const std::optional<MasterSet> installed = ReadMasterSet(installed_directory);
    UpgradeSummary summary;
    if (undo) {
        summary = UndoDataUpgrade(directory, installed);
    } else if (!installed) {
        std::cerr << "wortfix-db: in " << installed_directory.string()
                  << " liegen keine vollständigen Stammdaten (26 Datenbanken); es wurde nichts geändert\n";
        return 1;
    } else {
        summary = UpgradeDataDirectory(directory, *installed);
    }
    if (!summary.changed && !summary.problems.empty()) {
        for (const std::string& problem : summary.problems) std::cerr << "wortfix-db: " << problem << "\n";
        std::cerr << "wortfix-db: es wurde nichts geändert\n";
        return 1;
    }
    std::cout << UpgradeReport(summary) << "\n";
    return 0;
}

}  // namespace wortfix
