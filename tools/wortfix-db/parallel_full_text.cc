#include "tools/wortfix-db/parallel_full_text.hh"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "records/database_files.hh"
#include "records/letter_rules.hh"

namespace wortfix {
namespace {

struct Database {
    std::unique_ptr<DatabaseFiles> files;
    char letter = ' ';
    RecordNumber private_first = 0;
};

struct Run {
    const Database* database = nullptr;
    RecordNumber first = 0;
    RecordNumber last = 0;
    // Filled by the thread that scans it.
    std::string output;
    long hits = 0;
    std::exception_ptr failure;
    bool done = false;
};

void ScanRun(Run& run, FullTextScanner& scanner,
             const std::function<void(std::ostream&, const FullTextHit&)>& print)
{
    std::ostringstream out;
    try {
        scanner.Scan(*run.database->files, run.first, run.last,
                     [&](RecordNumber n, std::string_view record, const FieldPositions& positions) {
                         if (!positions.Any()) return true;
                         const EntryRecord entry = EntryRecord::FromBytes(record);
                         print(out, {run.database->letter, n, IsPrivateRecord(n, run.database->private_first), &entry,
                                     positions});
                         ++run.hits;
                         return true;
                     });
    } catch (...) {
        run.failure = std::current_exception();
    }
    run.output = std::move(out).str();
}

}  // namespace

long SearchAllDatabases(const std::filesystem::path& directory, const FullTextMatcher& matcher, unsigned threads,
                        std::ostream& out, const std::function<void(char, const DatabaseFiles*)>& opened,
                        const std::function<void(std::ostream&, const FullTextHit&)>& print,
                        RecordNumber run_records)
{
    // Each database opened once, its count and private start taken then,
    // as a scan takes them when it comes to the database.
    std::vector<Database> databases;
    for (const char letter : DatabaseLetters) {
        auto files = std::make_unique<DatabaseFiles>(directory);
        if (!files->database.OpenIfExists(letter)) {
            if (opened) opened(letter, nullptr);
            continue;
        }
        if (opened) opened(letter, files.get());
        const RecordNumber private_first = PrivateStart(files->database);
        databases.push_back({std::move(files), letter, private_first});
    }
    std::vector<Run> runs;
    for (const Database& database : databases) {
        const RecordNumber count = database.files->database.RecordCount();
        for (RecordNumber first = FirstDataRecord; first <= count; first += run_records)
            runs.push_back({&database, first, std::min(count, first + run_records - 1), {}, 0, nullptr, false});
    }

    // The threads take the runs in order, but keep no more than a few
    // threads' worth ahead of the one written next, so that a key found in
    // every record does not gather the whole output in memory. Where no
    // thread can be started, this one scans alone.
    std::mutex mutex;
    std::condition_variable finished;  // a run is done
    std::condition_variable written;   // the next run to write moved on
    std::size_t next_run = 0;
    std::size_t next_written = 0;
    bool stop = false;
    const std::size_t ahead = 4 * static_cast<std::size_t>(threads);
    const auto work = [&] {
        FullTextScanner scanner(matcher);
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex);
                written.wait(lock, [&] { return stop || next_run >= runs.size() || next_run < next_written + ahead; });
                if (stop || next_run >= runs.size()) return;
                i = next_run++;
            }
            ScanRun(runs[i], scanner, print);
            {
                const std::lock_guard lock(mutex);
                runs[i].done = true;
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; threads > 1 && runs.size() > 1 && t < std::min<std::size_t>(threads, runs.size()); ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }

    long hits = 0;
    if (workers.empty()) {
        FullTextScanner scanner(matcher);
        for (Run& run : runs) {
            ScanRun(run, scanner, print);
            out << run.output;
            hits += run.hits;
            if (run.failure) std::rethrow_exception(run.failure);
        }
        return hits;
    }


    std::exception_ptr failure;
    for (Run& run : runs) {
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return run.done; });
        }
        try {
            out << run.output;
        } catch (...) {
            failure = std::current_exception();
        }
        hits += run.hits;
        std::string().swap(run.output);
        if (!failure && run.failure) failure = run.failure;
        {
            const std::lock_guard lock(mutex);
            ++next_written;
            if (failure) stop = true;
        }
        written.notify_all();
        if (failure) break;
    }
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    return hits;
}

}  // namespace wortfix
