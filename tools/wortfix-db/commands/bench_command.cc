// wortfix-db bench: every record of the 26 databases read one by one, as the
// program reads them, and the time it took.
#include <chrono>
#include <filesystem>
#include <iostream>

#include "base/file_error.hh"
#include "base/german_numbers.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/elapsed_time.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_exit_status.hh"

namespace wortfix {
namespace {

int Bench(const CommandLine& line)
{
    if (IsMissingDirectory(line.operands[0])) return ExitRefused;
    const std::filesystem::path directory = line.operands[0];
    DatabaseFiles files(directory);
    // Opening completes a write that a kill left in a journal, under the lock.
    BoundedLockWait wait(DefaultLockWait, std::cerr);
    files.SetLockWait(&wait);
    RecordNumber records = 0;
    int databases = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char letter : DatabaseLetters) {
        std::error_code error;
        const std::string name = *DatabaseFileName(letter);
        if (!std::filesystem::exists(directory / name, error)) {
            // Missing is passed over; a path the system cannot even look at is a failing file.
            if (error) throw FileError(error.value(), name, "ReadWholeFile");
            continue;
        }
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
    if (records > 0)
        std::cout << " (" << DecimalText(elapsed * 1000.0 / static_cast<double>(records), 3) << " µs je Satz)";
    std::cout << "\n";
    return ExitDone;
}

constexpr OverviewLine Overview[] = {
    {"bench VERZEICHNIS", "Zeit für das Lesen aller Sätze"},
};

}  // namespace

const CommandDescription BenchCommand{
    .name = "bench",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db bench VERZEICHNIS\n"
        "Liest jeden Satz aller 26 Datenbanken einzeln, wie das Programm es tut, und\n"
        "gibt die Zeit aus. Fehlende Dateien werden übergangen, nicht angelegt.\n",
    .min_operands = 1,
    .max_operands = 1,
    .wrong_operands = "bench erwartet VERZEICHNIS",
    .run = Bench,
};

}  // namespace wortfix
