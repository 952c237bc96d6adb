// wortfix-db: builds, dumps and checks the database files and the
// information-line file; looks terms up, searches, adds to the private
// library and exports it as the program does. Exit status 0 ok, 1 problems
// or input errors, 2 wrong usage (lookup and search: as grep).
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <algorithm>
#include <thread>
#include <string>
#include <vector>

#include "base/descriptor_output.hh"
#include "base/file_error.hh"
#include "base/german_numbers.hh"
#include "base/version.hh"
#include "records/atomic_file.hh"
#include "records/database_files.hh"
#include "base/visible_text.hh"
#include "records/info_file.hh"
#include "records/lock_wait.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line_options.hh"
#include "tools/wortfix-db/database_builder.hh"
#include "tools/wortfix-db/database_check.hh"
#include "tools/wortfix-db/database_dump.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/query_commands.hh"
#include "tools/wortfix-db/source_file.hh"
#include "tools/wortfix-db/source_text.hh"
#include "tools/wortfix-db/upgrade_command.hh"

namespace wortfix {
namespace {

constexpr int Ok = 0;
constexpr int Problems = 1;
constexpr int Usage = 2;

constexpr const char* ToolHelp =
    "Aufruf: wortfix-db BEFEHL [OPTIONEN] ARGUMENTE\n"
    "Baut, zeigt und prüft die Datenbanken WORTFIXA.DBS … WORTFIXZ.DBS und die\n"
    "Informationsdatei WORTFIX0.DBS.\n"
    "\n"
    "Befehle:\n"
    "  build [--time] QUELLE.tsv VERZEICHNIS  die 26 Datenbanken aus QUELLE bauen\n"
    "  dump VERZEICHNIS [BUCHSTABE…]         alle Einträge als Text zeigen\n"
    "  dump --source VERZEICHNIS             die Stammeinträge im Format der Quelle\n"
    "  check VERZEICHNIS                     alle 26 Datenbanken prüfen\n"
    "  info QUELLE.txt VERZEICHNIS           WORTFIX0.DBS aus einem Text bauen\n"
    "  bench VERZEICHNIS                     Zeit für das Lesen aller Sätze\n"
    "  lookup BEGRIFF… [--dir VERZEICHNIS]   Begriffe nachschlagen, auch Grundformen\n"
    "  search TEXT [--dir VERZEICHNIS]       TEXT in allen 26 Datenbanken suchen\n"
    "  add BEGRIFF ZEILE1 [ZEILE2 [ZEILE3]]  einen Eintrag der Privatbank anhängen\n"
    "  export ZIELVERZEICHNIS                die Privatbank nach PRIVAT-L.DB0 kopieren\n"
    "  upgrade [--dir VERZEICHNIS] [--undo]  neuere installierte Stammdaten übernehmen\n"
    "\n"
    "  wortfix-db BEFEHL --help zeigt die Hilfe eines Befehls,\n"
    "  wortfix-db --version die Version.\n"
    "\n"
    "Rückgabewert: 0 in Ordnung, 1 Fehler in Eingabe oder Daten, 2 falscher Aufruf;\n"
    "bei lookup und search wie bei grep: 0 gefunden, 1 nichts gefunden, 2 Fehler.\n";

constexpr const char* BuildHelp =
    "Aufruf: wortfix-db build [--time] [--wait SEKUNDEN] QUELLE.tsv VERZEICHNIS\n"
    "Schreibt WORTFIXA.DBS … WORTFIXZ.DBS nach VERZEICHNIS. QUELLE ist UTF-8, eine\n"
    "Zeile je Eintrag: Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3 (fehlende Zeilen\n"
    "bleiben leer; Zeilen mit # am Anfang und leere Zeilen zählen nicht). Begriffe\n"
    "bis 19, Zeilen bis 27 Zeichen in Codepage 437. Ein Fehler wird mit seiner\n"
    "Zeilennummer gemeldet; dann wird nichts geschrieben. Die Privatbank einer\n"
    "vorhandenen Datenbank in VERZEICHNIS bleibt erhalten.\n"
    "  --time             die Zeiten für Lesen und Schreiben ausgeben\n"
    "  --wait SEKUNDEN    so lange höchstens warten, wenn ein anderer Vorgang eine\n"
    "                     Datenbank benutzt (Vorgabe 30); dann nichts geschrieben,\n"
    "                     Rückgabewert 1\n";

constexpr const char* DumpHelp =
    "Aufruf: wortfix-db dump VERZEICHNIS [BUCHSTABE…]\n"
    "        wortfix-db dump --source VERZEICHNIS\n"
    "Zeigt jeden Eintrag ab Satz 101 (bei leerem Satz 27 ab Satz 1) als UTF-8-Zeile\n"
    "Buchstabe<TAB>Satz<TAB>master|private<TAB>Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3,\n"
    "ohne Leerzeichen am Feldende; nur die Datenbanken der genannten Buchstaben.\n"
    "Mit --source die Stammeinträge aller Datenbanken im Format von build.\n"
    "Eine fehlende, leere oder mitten in einem Satz abgeschnittene Datenbank wird\n"
    "danach auf der Standardfehlerausgabe genannt; Rückgabewert dann 1.\n";

constexpr const char* CheckHelp =
    "Aufruf: wortfix-db check VERZEICHNIS\n"
    "Prüft alle 26 Datenbanken: ganze Sätze, Index und Kopf, Gruppen im Stammteil\n"
    "ohne Überlappung, Begriffe in der richtigen Gruppe, nur druckbare Zeichen.\n"
    "Eine Zeile je Problem; Rückgabewert 1, wenn es eines gibt.\n";

constexpr const char* InfoHelp =
    "Aufruf: wortfix-db info QUELLE.txt VERZEICHNIS\n"
    "Schreibt WORTFIX0.DBS nach VERZEICHNIS: Zeile n des UTF-8-Textes wird Satz n\n"
    "(58 Zeichen, mit Leerzeichen aufgefüllt); höchstens 400 Zeilen. Es werden so\n"
    "viele Sätze geschrieben, wie der Text Zeilen hat.\n";

constexpr const char* BenchHelp =
    "Aufruf: wortfix-db bench VERZEICHNIS\n"
    "Liest jeden Satz aller 26 Datenbanken einzeln, wie das Programm es tut, und\n"
    "gibt die Zeit aus. Fehlende Dateien werden übergangen, nicht angelegt.\n";

// One line: the mistake and where the help is ("wortfix-db build --help").
int UsageError(const std::string& message, const char* help)
{
    std::string_view usage = help;
    constexpr std::string_view Lead = "Aufruf: wortfix-db ";
    std::string command;
    if (usage.starts_with(Lead) && usage.substr(Lead.size()).find(' ') != std::string_view::npos) {
        const std::string_view rest = usage.substr(Lead.size());
        const std::string_view word = rest.substr(0, rest.find(' '));
        if (word != "BEFEHL") command = std::string(word) + " ";
    }
    std::cerr << "wortfix-db: " << VisibleText(message) << " (Hilfe: wortfix-db " << command << "--help)\n";
    return Usage;
}

bool WantsHelp(const std::vector<std::string>& arguments)
{
    for (const auto& argument : arguments)
        if (argument == "--help" || argument == "-h") return true;
    return false;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string Milliseconds(double value) { return DecimalText(value, 1) + " ms"; }

int ReportSourceProblems(const std::string& file, const std::vector<SourceProblem>& problems)
{
    for (const auto& problem : problems)
        std::cerr << VisibleText(file + ":" + std::to_string(problem.line_number) + ": " + problem.message) << "\n";
    std::cerr << "wortfix-db: " << problems.size() << " Fehler, nichts geschrieben\n";
    return Problems;
}

// A directory to read from must be there; nothing is created for it.
bool IsMissingDirectory(const std::string& directory)
{
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return false;
    std::cerr << "wortfix-db: " << VisibleText(directory) << " ist kein Verzeichnis\n";
    return true;
}

// Below this size a build runs in one thread.
constexpr std::size_t ParallelBuildBytes = std::size_t{32} << 20;

std::string ReadSource(const std::string& file)
{
    auto contents = ReadWholeFile(file);
    if (!contents) throw FileError(ENOENT, file, "ReadWholeFile");
    return *contents;
}

int Build(const std::vector<std::string>& arguments)
{
    bool timed = false;
    std::chrono::seconds wait_limit = DefaultLockWait;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--time") {
            timed = true;
        } else if (IsValuedOption(argument, "--wait")) {
            if (const auto mistake = TakeWaitOption(arguments, i, wait_limit)) return UsageError(*mistake, BuildHelp);
        } else if (argument.starts_with("-")) {
            return UsageError("unbekannte Option " + argument, BuildHelp);
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) return UsageError("build erwartet QUELLE.tsv und VERZEICHNIS", BuildHelp);

    const auto start = std::chrono::steady_clock::now();
    const SourceFile file(paths[0]);
    // Side by side only where the source is large enough for it to pay:
    // each thread holds the text of the database it writes.
    const unsigned threads =
        file.Text().size() < ParallelBuildBytes ? 1 : std::max(1u, std::thread::hardware_concurrency());
    const auto done_with = [&file](std::string_view part) { file.DoneWith(part); };
    SourceIndex index = IndexEntrySource(file.Text(), threads, done_with);
    if (!index.problems.empty()) return ReportSourceProblems(paths[0], index.problems);
    const double read_time = MillisecondsSince(start);

    const auto write_start = std::chrono::steady_clock::now();
    BoundedLockWait wait(wait_limit, std::cerr);
    const BuildSummary summary = BuildDatabases(file.Text(), std::move(index), paths[1], {threads, done_with, &wait});
    if (!summary.problems.empty()) {
        for (const auto& problem : summary.problems) std::cerr << VisibleText(problem) << "\n";
        std::cerr << "wortfix-db: nichts geschrieben\n";
        return Problems;
    }
    std::cout << "26 Datenbanken in " << VisibleText(paths[1]) << ": " << Counted(summary.master_entries, "Eintrag", "Einträge")
              << " der Stammbank, " << summary.private_entries_kept << " der Privatbank übernommen\n";
    if (timed)
        std::cout << "Zeit: Quelle lesen und prüfen " << Milliseconds(read_time) << ", Datenbanken schreiben "
                  << Milliseconds(MillisecondsSince(write_start)) << ", zusammen "
                  << Milliseconds(MillisecondsSince(start)) << "\n";
    return Ok;
}

// After the output: what it lacks, on standard error, and a failure.
int ReportIncomplete(const std::vector<std::string>& problems)
{
    std::cout.flush();
    for (const auto& problem : problems) std::cerr << "wortfix-db: " << VisibleText(problem) << "\n";
    return problems.empty() ? Ok : Problems;
}

int Dump(const std::vector<std::string>& arguments)
{
    if (!arguments.empty() && arguments[0] == "--source") {
        if (arguments.size() != 2) return UsageError("dump --source erwartet VERZEICHNIS", DumpHelp);
        if (IsMissingDirectory(arguments[1])) return Problems;
        return ReportIncomplete(DumpSource(arguments[1], std::cout));
    }
    if (arguments.empty() || arguments[0].starts_with("-"))
        return UsageError(arguments.empty() ? "dump erwartet VERZEICHNIS" : "unbekannte Option " + arguments[0],
                          DumpHelp);
    std::string letters;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const char letter = argument.size() == 1 ? UpperCase(argument[0]) : '\0';
        if (!IsDatabaseLetter(letter)) return UsageError("kein Datenbank-Buchstabe: " + argument, DumpHelp);
        letters += letter;
    }
    if (IsMissingDirectory(arguments[0])) return Problems;
    return ReportIncomplete(DumpEntries(arguments[0], letters.empty() ? std::string(DatabaseLetters) : letters, std::cout));
}

int Check(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1 || arguments[0].starts_with("-"))
        return UsageError("check erwartet VERZEICHNIS", CheckHelp);
    if (IsMissingDirectory(arguments[0])) return Problems;
    const auto problems = CheckDatabases(arguments[0]);
    for (const auto& problem : problems) std::cout << FormatProblem(problem) << "\n";
    if (problems.empty()) std::cout << "26 Datenbanken in Ordnung\n";
    return problems.empty() ? Ok : Problems;
}

int Info(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2 || arguments[0].starts_with("-") || arguments[1].starts_with("-"))
        return UsageError("info erwartet QUELLE.txt und VERZEICHNIS", InfoHelp);
    const InfoSource source = ReadInfoSource(ReadSource(arguments[0]));
    if (!source.problems.empty()) return ReportSourceProblems(arguments[0], source.problems);
    std::string records;
    for (const auto& line : source.lines) records += line;
    std::error_code error;
    std::filesystem::create_directories(arguments[1], error);
    if (error) throw FileError(error.value(), arguments[1], "Info");
    const auto target = std::filesystem::path(arguments[1]) / InfoFileName;
    RemoveStaleTemporaries(target);
    WriteFileAtomically(target, records);
    if (const int failure = SyncDirectory(arguments[1])) throw FileError(failure, arguments[1], "Info");
    std::cout << InfoFileName << " in " << arguments[1] << ": " << Counted(static_cast<long long>(source.lines.size()), "Zeile", "Zeilen") << "\n";
    return Ok;
}

int Bench(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1 || arguments[0].starts_with("-"))
        return UsageError("bench erwartet VERZEICHNIS", BenchHelp);
    if (IsMissingDirectory(arguments[0])) return Problems;
    const std::filesystem::path directory = arguments[0];
    DatabaseFiles files(directory);
    // Opening completes a write that a kill left in a journal, under the lock.
    BoundedLockWait wait(DefaultLockWait, std::cerr);
    files.SetLockWait(&wait);
    RecordNumber records = 0;
    int databases = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char letter : DatabaseLetters) {
        if (!std::filesystem::exists(directory / *DatabaseFileName(letter))) continue;
        if (!files.database.Open(letter)) continue;
        ++databases;
        const RecordNumber count = files.database.RecordCount();
        for (RecordNumber n = 1; n <= count; ++n) files.database.ReadRecord(n);
        records += count;
        files.CloseAllFiles();
    }
    const double elapsed = MillisecondsSince(start);
    std::cout << Counted(records, "Satz", "Sätze") << " aus " << Counted(databases, "Datenbank", "Datenbanken")
              << " gelesen in " << Milliseconds(elapsed);
    if (records > 0) std::cout << " (" << DecimalText(elapsed * 1000.0 / static_cast<double>(records), 3) << " µs je Satz)";
    std::cout << "\n";
    return Ok;
}

int Run(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) return UsageError("kein Befehl angegeben", ToolHelp);
    const std::string command = arguments[0];
    arguments.erase(arguments.begin());
    struct Command {
        const char* name;
        const char* help;
        int (*run)(const std::vector<std::string>&);
    };
    static const Command commands[] = {
        {"build", BuildHelp, Build},
        {"dump", DumpHelp, Dump},
        {"check", CheckHelp, Check},
        {"info", InfoHelp, Info},
        {"bench", BenchHelp, Bench},
        {"lookup", LookupCommandHelp, LookupCommand},
        {"search", SearchCommandHelp, SearchCommand},
        {"add", AddCommandHelp, AddCommand},
        {"export", ExportCommandHelp, ExportCommand},
        {"upgrade", UpgradeCommandHelp, UpgradeCommand},
    };
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << ToolHelp;
        return Ok;
    }
    if (command == "--version") {
        std::cout << "wortfix-db " << ProgramVersion << "\n";
        return Ok;
    }
    for (const auto& entry : commands) {
        if (command != entry.name) continue;
        if (WantsHelp(arguments)) {
            std::cout << entry.help;
            return Ok;
        }
        return entry.run(arguments);
    }
    return UsageError("unbekannter Befehl " + command, ToolHelp);
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    // The standard output through a buffer that keeps the cause of a failed
    // write: a full disk under a dump is reported as such.
    wortfix::DescriptorOutput output(STDOUT_FILENO);
    std::streambuf* const previous = std::cout.rdbuf(&output);
    int status = 1;
    try {
        status = wortfix::Run(argc, argv);
        std::cout.flush();
        // An output cut short is no success.
        if (output.Failure() != 0 || !std::cout)
            throw wortfix::FileError(output.Failure() != 0 ? output.Failure() : EIO, "die Standardausgabe",
                                     "beim Schreiben");
    } catch (const wortfix::LockAbandoned& error) {
        std::cerr << error.Report("wortfix-db") << " Mit --wait SEKUNDEN wartet wortfix-db länger.\n";
        status = 1;
    } catch (const wortfix::FileError& error) {
        std::cerr << error.Report("wortfix-db") << "\n";
        status = 1;
    } catch (const std::bad_alloc&) {
        // Whatever the input: one line and a failure, never an abort.
        std::cerr << "wortfix-db: nicht genug Arbeitsspeicher. Bitte Speicher freigeben und es erneut versuchen.\n";
        status = 1;
    }
    std::cout.rdbuf(previous);
    return status;
}
