// wortfix-db add: an entry appended to the private library, as the program's
// "Begriffe hinzufügen" stores it.
#include <iostream>

#include "base/codepage.hh"
#include "records/database_files.hh"
#include "records/entry_record.hh"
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

int Add(const CommandLine& line)
{
    // Each field as the form would hold it: printable CP437 characters that
    // fit its width.
    static constexpr const char* Names[] = {"Der Begriff", "Zeile 1", "Zeile 2", "Zeile 3"};
    static constexpr std::size_t Widths[] = {TermWidth, LineWidth, LineWidth, LineWidth};
    std::string fields[4];
    for (std::size_t k = 0; k < line.operands.size(); ++k) {
        const std::string& typed = line.operands[k];
        const auto text = Utf8ToCp437(typed);
        if (!text) {
            Complain(std::string(Names[k]) + " „" + Echoed(typed) +
                     "“ enthält ein Zeichen ohne Code in Codepage 437; nichts geschrieben");
            return ExitRefused;
        }
        for (const char c : *text) {
            const auto code = static_cast<unsigned char>(c);
            if (code < 32 || code == 127) {
                Complain(std::string(Names[k]) + " enthält ein Steuerzeichen; nichts geschrieben");
                return ExitRefused;
            }
        }
        if (text->size() > Widths[k]) {
            Complain(std::string(Names[k]) + " „" + Echoed(typed) + "“ hat " + std::to_string(text->size()) +
                     " Zeichen, das Feld fasst " + std::to_string(Widths[k]) + "; nichts geschrieben");
            return ExitRefused;
        }
        fields[k] = *text;
    }
    const EntryRecord entry{fields[0], fields[1], fields[2], fields[3]};
    if (!IsDatabaseLetter(DatabaseLetterOf(entry.term))) {
        Complain("Der Begriff muss mit einem Buchstaben A-Z, Ä, Ö oder Ü beginnen; nichts geschrieben");
        return ExitRefused;
    }

    const std::filesystem::path directory = DataDirectory(line);
    if (const auto unusable = UnusableDataDirectory(directory)) {
        Complain(*unusable + "; nichts geschrieben");
        return ExitRefused;
    }
    DatabaseFiles files(directory);
    BoundedLockWait wait(line.wait, std::cerr);
    files.SetLockWait(&wait);
    const auto added = AddPrivateEntry(files, entry);
    if (!added) return ExitRefused;  // the letter was checked above
    if (line.Has(JsonOption))
        std::cout << "{\"letter\":\"" << added->letter << "\",\"record\":" << added->record << "}\n";
    else
        std::cout << added->letter << '\t' << added->record << '\n';
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"add BEGRIFF ZEILE1 [ZEILE2 [ZEILE3]]", "einen Eintrag der Privatbank anhängen"},
};

constexpr OptionUse Options[] = {
    {&DirOption, "die Datenbanken dort (sonst wie bei lookup)"},
    {&JsonOption, "{\"letter\":…,\"record\":…} statt der Textzeile"},
    {&WaitOption,
     "so lange höchstens warten, wenn ein anderer Vorgang die\n"
     "Datenbank benutzt (Vorgabe 30); dann nichts geschrieben"},
};

}  // namespace

const CommandDescription AddCommand{
    .name = "add",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db add BEGRIFF ZEILE1 [ZEILE2 [ZEILE3]] [--dir VERZEICHNIS] [--json]\n"
        "                      [--wait SEKUNDEN]\n"
        "Hängt den Eintrag an die Privatbank der Datenbank seines Anfangsbuchstabens an\n"
        "(Ä, Ö, Ü bei A, O, U), genau wie \"Begriffe hinzufügen\" im Programm: Begriff\n"
        "wie geschrieben, mit Leerzeichen auf 19, Zeilen auf 27 Zeichen aufgefüllt.\n"
        "Zeigt Buchstabe<TAB>Satznummer des neuen Eintrags. Ein Begriff, der nicht mit\n"
        "einem Buchstaben A-Z, Ä, Ö oder Ü beginnt, ein zu langes Feld oder ein Zeichen\n"
        "ohne Code in Codepage 437 wird gemeldet; dann wird nichts geschrieben.\n",
    .options = Options,
    .help_tail =
        "Rückgabewert: 0 gespeichert, 1 abgelehnt, Dateifehler oder zu lange gewartet,\n"
        "2 falscher Aufruf.\n",
    .option_place = OptionPlace::AnywhereDashes,
    .min_operands = 2,
    .max_operands = 4,
    .wrong_operands = "add erwartet BEGRIFF und eine bis drei Zeilen",
    .run = Add,
};

}  // namespace wortfix
