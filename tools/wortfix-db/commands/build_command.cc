// wortfix-db build: the 26 databases from a source in UTF-8, the private
// library of databases already there kept.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "base/german_numbers.hh"
#include "base/visible_text.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/base_form_table.hh"
#include "tools/wortfix-db/database_builder.hh"
#include "tools/wortfix-db/elapsed_time.hh"
#include "tools/wortfix-db/source_file.hh"
#include "tools/wortfix-db/source_text.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

// Below this size a build runs in one thread.
constexpr std::size_t ParallelBuildBytes = std::size_t{32} << 20;

int Build(const CommandLine& line)
{
    const std::string& source = line.operands[0];
    const std::string& directory = line.operands[1];
    const auto start = std::chrono::steady_clock::now();
    const SourceFile file(source);
    // Side by side only where the source is large enough for it to pay:
    // each thread holds the text of the database it writes.
    const unsigned threads =
        file.Text().size() < ParallelBuildBytes ? 1 : std::max(1u, std::thread::hardware_concurrency());
    const auto done_with = [&file](std::string_view part) { file.DoneWith(part); };
    SourceIndex index = IndexEntrySource(file.Text(), threads, done_with);
    if (!index.problems.empty()) return ReportSourceProblems(source, index.problems);
    const double read_time = MillisecondsSince(start);

    const auto write_start = std::chrono::steady_clock::now();
    BoundedLockWait wait(line.wait, std::cerr);
    const BuildSummary summary = BuildDatabases(file.Text(), std::move(index), directory, {threads, done_with, &wait});
    if (!summary.problems.empty()) {
        for (const auto& problem : summary.problems) std::cerr << VisibleText(problem) << "\n";
        std::cerr << "wortfix-db: nichts geschrieben\n";
        return ExitRefused;
    }
    RefreshTermIndex(directory, std::cerr);
    std::cout << "26 Datenbanken in " << VisibleText(directory) << ": "
              << Counted(summary.master_entries, "Eintrag", "Einträge") << " der Stammbank, "
              << summary.private_entries_kept << " der Privatbank übernommen\n";
    if (line.Has(TimeOption))
        std::cout << "Zeit: Quelle lesen und prüfen " << Milliseconds(read_time) << ", Datenbanken schreiben "
                  << Milliseconds(MillisecondsSince(write_start)) << ", zusammen "
                  << Milliseconds(MillisecondsSince(start)) << "\n";
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"build [--time] QUELLE.tsv VERZEICHNIS", "die 26 Datenbanken aus QUELLE bauen"},
};

constexpr OptionUse Options[] = {
    {&TimeOption, "die Zeiten für Lesen und Schreiben ausgeben"},
    {&WaitOption,
     "so lange höchstens warten, wenn ein anderer Vorgang eine\n"
     "Datenbank benutzt (Vorgabe 30); dann nichts geschrieben,\n"
     "Rückgabewert 1"},
};

}  // namespace

const CommandDescription BuildCommand{
    .name = "build",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db build [--time] [--wait SEKUNDEN] QUELLE.tsv VERZEICHNIS\n"
        "Schreibt WORTFIXA.DBS … WORTFIXZ.DBS nach VERZEICHNIS. QUELLE ist UTF-8, eine\n"
        "Zeile je Eintrag: Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3 (fehlende Zeilen\n"
        "bleiben leer; Zeilen mit # am Anfang und leere Zeilen zählen nicht). Begriffe\n"
        "bis 19, Zeilen bis 27 Zeichen in Codepage 437. Ein Fehler wird mit seiner\n"
        "Zeilennummer gemeldet; dann wird nichts geschrieben. Die Privatbank einer\n"
        "vorhandenen Datenbank in VERZEICHNIS bleibt erhalten.\n",
    .options = Options,
    .min_operands = 2,
    .max_operands = 2,
    .wrong_operands = "build erwartet QUELLE.tsv und VERZEICHNIS",
    .run = Build,
};

}  // namespace wortfix
