// Times wortfix-db from process start to exit on the shipped data: the
// lookup of a term with hits and of a key that matches nothing in the largest
// group, and the search of all 26 databases against `grep -F -i -c` of the
// same text over the same 26 files, in one run; each several times after one
// warm-up run. Prints the best and the median and the search/grep ratios.
// The time of `wortfix-db --version` shows what the process start alone costs.
//   cli_benchmark [data directory] [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "records/letter_rules.hh"
#include "tests/support/quiet_command.hh"

namespace wortfix {
namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds from the spawn to the exit, or a negative value when the
// command failed.
double TimedRun(const std::vector<std::string>& arguments)
{
    const auto start = Clock::now();
    const bool ran = RunQuietlyInCLocale(arguments);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return ran ? elapsed : -1;
}

struct Figures {
    double best = 0;
    double median = 0;
};

Figures Measure(const std::vector<std::string>& arguments, int runs)
{
    if (TimedRun(arguments) < 0) {
        std::fprintf(stderr, "failed: %s\n", arguments[0].c_str());
        std::exit(1);
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) times.push_back(TimedRun(arguments));
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

void Print(const char* what, const Figures& figures)
{
    std::printf("%-44s %9.2f %9.2f\n", what, figures.best, figures.median);
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    using namespace wortfix;
    const std::string directory = argc > 1 ? argv[1] : WORTFIX_SHIPPED_DATA;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const std::string tool = WORTFIX_DB_BINARY;

    std::vector<std::string> files;
    for (const char letter : DatabaseLetters)
        files.push_back((std::filesystem::path(directory) / *DatabaseFileName(letter)).string());
    const auto grep = [&](const std::string& key) {
        std::vector<std::string> arguments = {"grep", "-F", "-i", "-c", key};
        arguments.insert(arguments.end(), files.begin(), files.end());
        return arguments;
    };

    std::printf("data %s, %d runs, from process start to exit\n", directory.c_str(), runs);
    std::printf("%-44s %9s %9s\n", "", "best ms", "median ms");
    Print("wortfix-db --version", Measure({tool, "--version"}, runs));
    Print("wortfix-db lookup Haus", Measure({tool, "lookup", "Haus", "--dir", directory}, runs));
    Print("wortfix-db lookup Schqx (group SC, no hit)", Measure({tool, "lookup", "Schqx", "--dir", directory}, runs));
    for (const std::string key : {"QXJZW", "haus"}) {
        const Figures search = Measure({tool, "search", key, "--dir", directory}, runs);
        const Figures grepped = Measure(grep(key), runs);
        Print(("wortfix-db search " + key).c_str(), search);
        Print(("grep -F -i -c " + key + " (26 files, LC_ALL=C)").c_str(), grepped);
        std::printf("%-44s %9.2f %9.2f\n", "ratio search / grep", search.best / grepped.best,
                    search.median / grepped.median);
    }
    return 0;
}
