// How the running figures of long scans reach the terminal: the full-text
// search for a key that occurs nowhere (its record number) and the export's
// check (its bank, number and byte figures), each on the headless terminal
// with the program's flush interval. Prints the run's length, the number of
// presentations, how many different figures were presented and the longest
// time between two presentations.
//   running_figures_benchmark [data directory]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "dictionary/full_text_search.hh"
#include "dictionary/search_screen.hh"
#include "maintenance/export_private.hh"
#include "records/database_files.hh"
#include "records/search_session.hh"
#include "tests/support/headless_program.hh"

namespace wortfix {
namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double milliseconds = 0;
    int presents = 0;
    std::size_t distinct = 0;
    double longest_gap = 0;
};

// Runs feature on the headless screen; figure(grid) is the running figure a
// presentation shows, empty where there is none.
Figures Observe(const std::filesystem::path& directory, const std::function<Feature(Program&)>& feature,
                const std::function<std::string(const CellGrid&)>& figure, const std::function<void(Program&)>& prepare)
{
    ConsoleSettings settings;  // the program's flush interval
    settings.animations = false;
    HeadlessProgram headless(settings, directory);
    headless.UseMode("F");
    HeadlessTerminal& terminal = headless.terminal;
    Program& program = headless.program;
    headless.shell.export_directory = directory / "export-benchmark";
    std::filesystem::create_directories(headless.shell.export_directory);
    prepare(program);
    headless.console.Flush();

    std::set<std::string> seen;
    Figures result;
    auto last = Clock::now();
    const auto start = last;
    bool scanning = true;
    terminal.on_present = [&](HeadlessTerminal& t) {
        if (!scanning) return;
        const std::string shown = figure(t.presented);
        if (shown.empty()) return;
        const auto now = Clock::now();
        result.longest_gap = std::max(result.longest_gap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        ++result.presents;
        seen.insert(shown);
    };
    terminal.on_idle = [&](HeadlessTerminal& t) {
        if (scanning) result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        scanning = false;
        t.PushKey(Keys::Esc);
    };
    feature(program);
    result.distinct = seen.size();
    std::filesystem::remove_all(headless.shell.export_directory);
    return result;
}

std::string Cells(const CellGrid& grid, int row, int column, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(grid[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1 + i)].character);
    return text;
}

void Print(const char* name, const Figures& f)
{
    std::printf("%-22s %8.1f ms  %5d presentations  %5zu different figures  longest gap %6.1f ms\n", name,
                f.milliseconds, f.presents, f.distinct, f.longest_gap);
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    using namespace wortfix;
    const std::filesystem::path directory = argc > 1 ? argv[1] : WORTFIX_SHIPPED_DATA;
    Print("full-text search", Observe(
        directory, FullTextSearch, [](const CellGrid& grid) { return Cells(grid, 17, 63, 7); },
        [](Program& program) {
            program.search.state.SearchKey = "qxqxq";
            program.search.state.KeyLength = 5;
            OpenSearchScreen(program);
        }));
    Print("export check", Observe(
        directory, ExportPrivate, [](const CellGrid& grid) { return Cells(grid, 13, 26, 30); },
        [](Program&) {}));
    return 0;
}
