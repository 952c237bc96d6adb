// How soon the demonstration answers its end keys: the real binary on a
// pseudo-terminal, the shipped data and the demonstration's own pause; F1
// and Esc in turn, each pressed at a random moment of a step, timed from the
// key's bytes to the main menu drawn. Prints the median, the 95th percentile
// and the largest of each against the goal of 50 ms. A lone Esc is told from
// the start of a key sequence only after the terminal's Esc delay
// (WORTFIX_ESCDELAY, 40 ms), which its figures include.
//   demo_key_benchmark [presses of each key]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/picture_view.hh"
#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"

namespace {

using namespace wortfix::e2e;
using Clock = std::chrono::steady_clock;

constexpr int DemoEntry = 3;
constexpr char F1[] = "\x1bOP";

bool DemoRuns(const PtySession& s) { return s.TextAt(10, 13, 10) == " WORTFIXA "; }

// From the main menu into the demonstration, wherever the bar stands.
bool StartDemo(WortfixSession& session)
{
    for (int moves = 0; moves < 8 && HighlightedEntry(session, ColourLook) != DemoEntry; ++moves) {
        session.Down();
        if (!session.WaitFor([](const PtySession& s) { return HighlightedEntry(s, ColourLook) != 0; }, "the bar"))
            return false;
    }
    return session.SendKeys("\r") && session.WaitFor(DemoRuns, "the demonstration");
}

struct Figures {
    double median, p95, largest;
};

Figures Summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[static_cast<std::size_t>(share * (times.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.95), times.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    wortfix::ShippedDataCopy data;
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    if (!StartAtMainMenu(session)) {
        std::fprintf(stderr, "no main menu\n");
        return 1;
    }
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> moment(0, 150);  // within one step and its pause
    std::vector<double> f1_times, esc_times;
    for (int i = 0; i < 2 * presses; ++i) {
        if (!StartDemo(session)) {
            std::fprintf(stderr, "the demonstration did not start\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        const bool esc = i % 2 == 1;
        const auto start = Clock::now();
        session.SendKeys(esc ? "\x1b" : F1);
        if (!session.WaitFor(MainMenuIn(ColourLook), "the main menu")) {
            std::fprintf(stderr, "no main menu after %s\n", esc ? "Esc" : "F1");
            return 1;
        }
        (esc ? esc_times : f1_times).push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("demonstration, pause of the program, %d presses of each key\n", presses);
    std::printf("%-28s %9s %9s %9s\n", "", "median ms", "95 % ms", "most ms");
    for (const auto& [name, times] : {std::pair{"F1 to the main menu", &f1_times}, {"Esc to the main menu", &esc_times}}) {
        const Figures f = Summary(*times);
        std::printf("%-28s %9.1f %9.1f %9.1f   (goal: at most 50)\n", name, f.median, f.p95, f.largest);
    }
    return 0;
}
