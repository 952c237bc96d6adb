// wortfix-db dump: the entries of the databases as lines of text, or the
// master entries in the format of build's source.
#include <iostream>

#include "base/visible_text.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/database_dump.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

// After the output: what it lacks, on standard error, and a failure.
int ReportIncomplete(const std::vector<std::string>& problems)
{
    std::cout.flush();
    for (const auto& problem : problems) Complain(problem);
    return problems.empty() ? ExitDone : ExitRefused;
}

int Dump(const CommandLine& line)
{
    const std::vector<std::string>& operands = line.operands;
    if (line.Has(SourceOption)) {
        if (operands.size() != 1) return UsageError("dump", "dump --source erwartet VERZEICHNIS");
        if (IsMissingDirectory(operands[0])) return ExitRefused;
        return ReportIncomplete(DumpSource(operands[0], std::cout));
    }
    if (operands.empty()) return UsageError("dump", "dump erwartet VERZEICHNIS");
    std::string letters;
    for (std::size_t i = 1; i < operands.size(); ++i) {
        const std::string& operand = operands[i];
        const char letter = operand.size() == 1 ? UpperCase(operand[0]) : '\0';
        if (!IsDatabaseLetter(letter)) return UsageError("dump", "kein Datenbank-Buchstabe: " + Echoed(operand));
        letters += letter;
    }
    if (IsMissingDirectory(operands[0])) return ExitRefused;
    return ReportIncomplete(
        DumpEntries(operands[0], letters.empty() ? std::string(DatabaseLetters) : letters, std::cout));
}

constexpr OverviewLine Overview[] = {
    {"dump VERZEICHNIS [BUCHSTABE…]", "alle Einträge als Text zeigen"},
    {"dump --source VERZEICHNIS", "die Stammeinträge im Format der Quelle"},
};

// --source is explained in the text.
constexpr OptionUse Options[] = {{&SourceOption, {}}};

}  // namespace

const CommandDescription DumpCommand{
    .name = "dump",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db dump VERZEICHNIS [BUCHSTABE…]\n"
        "        wortfix-db dump --source VERZEICHNIS\n"
        "Zeigt jeden Eintrag ab Satz 101 (bei leerem Satz 27 ab Satz 1) als UTF-8-Zeile\n"
        "Buchstabe<TAB>Satz<TAB>master|private<TAB>Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3,\n"
        "ohne Leerzeichen am Feldende; nur die Datenbanken der genannten Buchstaben.\n"
        "Mit --source die Stammeinträge aller Datenbanken im Format von build.\n"
        "Eine fehlende, leere oder mitten in einem Satz abgeschnittene Datenbank wird\n"
        "danach auf der Standardfehlerausgabe genannt; Rückgabewert dann 1.\n",
    .options = Options,
    .option_place = OptionPlace::FirstWordOnly,
    .max_operands = AnyNumber,
    .run = Dump,
};

}  // namespace wortfix
