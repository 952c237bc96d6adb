// wortfix-db export: the check of the private library and its copy to the
// export files, as the program's export does it, without asking.
#include <filesystem>
#include <iostream>

#include "base/german_numbers.hh"
#include "base/visible_text.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "records/private_library.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

int Export(const CommandLine& line)
{
    const std::filesystem::path target = line.operands[0];
    const std::filesystem::path directory = DirectoryToRead(line);
    if (const auto unusable = UnusableDataDirectory(directory)) {
        Complain(*unusable + "; nichts geschrieben");
        return ExitRefused;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(target, error)) {
        Complain(target.string() + " ist kein Verzeichnis; nichts geschrieben");
        return ExitRefused;
    }

    // The check over all databases first, then the copy, as the program
    // does; missing databases are neither created nor counted.
    DatabaseFiles files(directory);
    BoundedLockWait wait(line.wait, std::cerr);
    files.SetLockWait(&wait);
    long long private_bytes = 0;
    for (const char letter : DatabaseLetters) {
        if (!files.database.OpenIfExists(letter)) continue;
        private_bytes += PrivateBytes(PrivateEntries(files.database));
        files.CloseAllFiles();
    }
    std::cout << "Privatbank: " << private_bytes << " Byte\n";
    if (HoldsNoPrivateEntry(private_bytes)) {
        std::cout << "Keine Einträge in der Privatbank; keine Datei geschrieben\n";
        return ExitDone;
    }
    int written = 0;
    for (const char letter : DatabaseLetters) {
        if (!files.database.OpenIfExists(letter)) continue;
        const RecordNumber records = ExportPrivateEntries(files, target);
        files.CloseAllFiles();
        if (records == 0) continue;
        std::cout << VisibleText((target / *ExportFileName(letter)).string()) << ": " << Counted(records, "Satz", "Sätze") << "\n";
        ++written;
    }
    std::cout << Counted(written, "Datei", "Dateien") << " geschrieben\n";
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"export ZIELVERZEICHNIS", "die Privatbank nach PRIVAT-L.DB0 kopieren"},
};

constexpr OptionUse Options[] = {
    {&DirOption, "die Datenbanken dort (sonst wie bei lookup)"},
    {&WaitOption,
     "so lange höchstens warten, wenn ein anderer Vorgang eine\n"
     "Datei benutzt (Vorgabe 30)"},
};

}  // namespace

const CommandDescription ExportCommand{
    .name = "export",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db export ZIELVERZEICHNIS [--dir VERZEICHNIS] [--wait SEKUNDEN]\n"
        "Prüft die Privatbank aller 26 Datenbanken und kopiert sie wie das Programm:\n"
        "die privaten Einträge der Datenbank L als Sätze 1, 2, 3, … nach\n"
        "ZIELVERZEICHNIS/PRIVAT-L.DB0; eine vorhandene Datei wird Satz für Satz\n"
        "überschrieben, nicht gekürzt. Für eine Datenbank ohne private Einträge wird\n"
        "keine Datei angelegt. Zeigt die Bytezahl und jede geschriebene Datei.\n",
    .options = Options,
    .help_tail =
        "Rückgabewert: 0 in Ordnung (auch ohne private Einträge), 1 Dateifehler oder\n"
        "zu lange gewartet, 2 falscher Aufruf.\n",
    .option_place = OptionPlace::AnywhereDashes,
    .min_operands = 1,
    .max_operands = 1,
    .wrong_operands = "export erwartet ein ZIELVERZEICHNIS",
    .run = Export,
};

}  // namespace wortfix
