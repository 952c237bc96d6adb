// Times the full-text search of the shipped data against grep and the data
// tool: in one process, the search of all 26 databases for a key that occurs
// nowhere (the feature itself on the headless screen, animations off, and the
// scan alone without a screen), `grep -F -i -c` of the same key over the same
// 26 files and `wortfix-db search -j 1` over the same directory (from process
// start), each run several times after one warm-up run; prints the best and
// the median of each and their ratios, the feature's against its goal of at
// most 1.5 times the tool's. grep runs in the C locale, where it is fastest.
//   full_text_benchmark [data directory] [key] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/full_text_search.hh"
#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"
#include "records/search_session.hh"
#include "tests/support/headless_program.hh"
#include "tests/support/quiet_command.hh"

namespace wortfix {
namespace {

using Clock = std::chrono::steady_clock;

struct ScanCount {
    long records = 0;
    long hits = 0;
};

// The scan as the full-text search runs it, without the screen.
ScanCount ScanAllDatabases(const std::filesystem::path& directory, const std::string& key)
{
    DatabaseFiles files(directory);
    const FullTextMatcher matcher(key);
    FullTextScanner scanner(matcher);
    ScanCount count;
    for (const char letter : DatabaseLetters) {
        files.CloseAllFiles();
        if (!files.database.Open(letter)) continue;
        const RecordNumber private_first = PrivateStart(files.database);
        long private_records = 0;
        scanner.Scan(files, FirstDataRecord, files.database.RecordCount(),
                     [&](RecordNumber n, std::string_view, const FieldPositions& positions) {
                         ++count.records;
                         private_records += IsPrivateRecord(n, private_first);
                         count.hits += positions.Any();
                         return true;
                     });
        files.CloseAllFiles();
    }
    return count;
}

// The full-text search as the program runs it, on the headless screen from
// a drawn search screen; the closing notice is answered with a key. Returns
// the milliseconds of the search alone and the number of presentations.
struct FeatureRun {
    double milliseconds = 0;
    int presents = 0;
    long changed_cells = 0;
};

FeatureRun RunFeature(const std::filesystem::path& directory, const std::string& key)
{
    ConsoleSettings settings;  // the program's flush interval
    settings.animations = false;
    HeadlessProgram headless(settings, directory);
    headless.UseMode("F");
    HeadlessTerminal& terminal = headless.terminal;
    Program& program = headless.program;
    headless.search.state.SearchKey = key;
    headless.search.state.KeyLength = static_cast<int>(key.size());
    OpenSearchScreen(program);
    headless.console.Flush();
    terminal.on_idle = [](HeadlessTerminal& t) { t.PushKey(Keys::Enter); };
    const int presents_before = terminal.presents;
    const long changed_before = terminal.changed_cells;
    const auto start = Clock::now();
    FullTextSearch(program);
    FeatureRun run;
    run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.presents = terminal.presents - presents_before;
    run.changed_cells = terminal.changed_cells - changed_before;
    return run;
}

bool RunGrep(const std::filesystem::path& directory, const std::string& key)
{
    std::vector<std::string> arguments = {"grep", "-F", "-i", "-c", key};
    for (const char letter : DatabaseLetters)
        arguments.push_back((directory / ("WORTFIX" + std::string(1, letter) + ".DBS")).string());
    return RunQuietlyInCLocale(std::move(arguments));
}

// The data tool's full-text search on one thread, its hits to /dev/null.
bool RunToolSearch(const std::filesystem::path& directory, const std::string& key)
{
    return RunQuietlyInCLocale({WORTFIX_DB_BINARY, "search", key, "--dir", directory.string(), "-j", "1"});
}

double Milliseconds(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double best;
    double median;
};

Figures Summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    using namespace wortfix;
    const std::filesystem::path directory = argc > 1 ? argv[1] : WORTFIX_SHIPPED_DATA;
    const std::string key = argc > 2 ? argv[2] : "QXJZW";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;

    const ScanCount warm = ScanAllDatabases(directory, key);
    if (!RunGrep(directory, key)) {
        std::fprintf(stderr, "grep could not be run over %s\n", directory.c_str());
        return 1;
    }
    if (!RunToolSearch(directory, key)) {
        std::fprintf(stderr, "wortfix-db search could not be run over %s\n", directory.c_str());
        return 1;
    }
    const FeatureRun warm_feature = RunFeature(directory, key);
    std::vector<double> feature_times, scan_times, grep_times, tool_times;
    for (int run = 0; run < runs; ++run) {
        feature_times.push_back(RunFeature(directory, key).milliseconds);
        scan_times.push_back(Milliseconds([&] { ScanAllDatabases(directory, key); }));
        grep_times.push_back(Milliseconds([&] { RunGrep(directory, key); }));
        tool_times.push_back(Milliseconds([&] { RunToolSearch(directory, key); }));
    }
    const Figures feature = Summary(feature_times);
    const Figures scan = Summary(scan_times);
    const Figures grep = Summary(grep_times);
    const Figures tool = Summary(tool_times);
    std::printf("data %s, key \"%s\", %d runs\n", directory.c_str(), key.c_str(), runs);
    std::printf("records examined: %ld, hits: %ld\n", warm.records, warm.hits);
    std::printf("full-text search: %d presentations, %ld cells changed\n", warm_feature.presents,
                warm_feature.changed_cells);
    std::printf("%-32s %9s %9s\n", "", "best ms", "median ms");
    std::printf("%-32s %9.2f %9.2f\n", "full-text search (headless)", feature.best, feature.median);
    std::printf("%-32s %9.2f %9.2f\n", "scan alone", scan.best, scan.median);
    std::printf("%-32s %9.2f %9.2f\n", "grep -F -i -c (LC_ALL=C)", grep.best, grep.median);
    std::printf("%-32s %9.2f %9.2f\n", "wortfix-db search -j 1", tool.best, tool.median);
    std::printf("%-32s %9.2f %9.2f\n", "ratio search / grep", feature.best / grep.best,
                feature.median / grep.median);
    std::printf("%-32s %9.2f %9.2f\n", "ratio scan / grep", scan.best / grep.best, scan.median / grep.median);
    std::printf("%-32s %9.2f %9.2f   (goal: at most 1.50)\n", "ratio search / search -j 1", feature.best / tool.best,
                feature.median / tool.median);
    return 0;
}
