// wortfix-db search: the entries of all 26 databases whose term or
// explanation holds a text, as the program's full-text search finds them,
// searched on all cores.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "base/codepage.hh"
#include "base/settings.hh"
#include "records/database_files.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/database_trouble.hh"
#include "tools/wortfix-db/entry_output.hh"
#include "tools/wortfix-db/parallel_full_text.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

// Hits are coloured on a terminal that shows colours, unless NO_COLOR (any
// non-empty value) asks for none; never into a pipe or a file, unless
// --color=always forces it.
EntryFormat TextFormat(const CommandLine& line)
{
    if (line.Has(JsonOption)) return EntryFormat::Json;
    SettingsReader settings;
    const bool colours = line.colour == ColourChoice::Always ||
                         (line.colour == ColourChoice::Auto && ::isatty(STDOUT_FILENO) == 1 &&
                          settings.Text("TERM", "dumb") != "dumb" && settings.Text("NO_COLOR", "").empty());
    return colours ? EntryFormat::HighlightedText : EntryFormat::Text;
}

int Search(const CommandLine& line)
{
    const std::string& typed = line.operands[0];
    if (typed.empty()) return UsageError("search", "TEXT ist leer");
    const auto text = Utf8ToCp437(typed);
    if (!text) {
        Complain("Der Text „" + Echoed(typed) + "“ enthält ein Zeichen ohne Code in Codepage 437");
        return ExitTrouble;
    }

    return ReportingFileFailures([&] {
        const std::filesystem::path directory = DirectoryToRead(line);
        if (const auto unusable = UnusableDataDirectory(directory)) {
            Complain(*unusable);
            return ExitTrouble;
        }
        const EntryFormat format = TextFormat(line);
        const FullTextMatcher matcher(*text);
        const unsigned threads = line.threads != 0 ? line.threads : std::max(1u, std::thread::hardware_concurrency());
        const int key_length = static_cast<int>(matcher.Key().size());
        std::vector<std::string> incomplete;
        const auto opened = [&](char letter, const DatabaseFiles* files) {
            const std::string name = *DatabaseFileName(letter);
            if (files == nullptr) incomplete.push_back(MissingDatabaseText(directory, name));
            else if (auto damage = DamagedDatabaseText(directory, name, files->database.SettledByteLength()))
                incomplete.push_back(std::move(*damage));
        };
        const long hits = SearchAllDatabases(
            directory, matcher, threads, std::cout, opened, [&](std::ostream& out, const FullTextHit& hit) {
                PrintEntry(out,
                           {hit.letter, hit.record, hit.private_bank, hit.entry, hit.positions.position, key_length, {}},
                           format);
            });
        // After the hits that could be found: the answer is incomplete.
        std::cout.flush();
        for (const auto& problem : incomplete) Complain(problem);
        if (!incomplete.empty()) return ExitTrouble;
        return hits > 0 ? ExitFound : ExitNothingFound;
    });
}

constexpr OverviewLine Overview[] = {
    {"search TEXT [--dir VERZEICHNIS]", "TEXT in allen 26 Datenbanken suchen"},
};

constexpr OptionUse Options[] = {
    {&DirOption, "die Datenbanken dort (sonst wie bei lookup)"},
    {&JsonOption, "JSON Lines: ein JSON-Objekt je Zeile, mit \"positions\""},
    {&ColourOption,
     "Vorkommen farbig: auto (Vorgabe: auf einem Terminal, wenn\n"
     "NO_COLOR nicht gesetzt ist), always oder never"},
    {&ThreadsOption,
     "mit N Threads suchen (Vorgabe: so viele, wie der Rechner\n"
     "Prozessorkerne hat); die Ausgabe bleibt dieselbe"},
};

}  // namespace

const CommandDescription SearchCommand{
    .name = "search",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db search TEXT [--dir VERZEICHNIS] [--json] [--color[=WANN]] [-j N]\n"
        "Zeigt die Einträge aller 26 Datenbanken, deren Begriff oder Erläuterung TEXT\n"
        "enthält (Groß- und Kleinschreibung gleich, Umlaute eingeschlossen), wie die\n"
        "Volltextsuche des Programms: A bis Z, in Satzfolge, ab Satz 101. Zeilen wie bei\n"
        "lookup, dazu eine achte Spalte mit der Stelle des ersten Vorkommens in Begriff\n"
        "und den drei Zeilen (p1,p2,p3,p4; 0 = nicht darin).\n",
    .options = Options,
    .help_tail =
        "Rückgabewert: 0 gefunden, 1 nichts gefunden, 2 falscher Aufruf oder\n"
        "Dateifehler, auch eine fehlende oder beschädigte Datenbank (nach allen\n"
        "Treffern der übrigen).\n",
    .option_place = OptionPlace::AnywhereDashes,
    .min_operands = 1,
    .max_operands = 1,
    .wrong_operands = "search erwartet genau einen TEXT",
    .run = Search,
};

}  // namespace wortfix
