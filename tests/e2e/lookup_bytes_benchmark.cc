// Bytes WORTFIX writes to an 80x25 xterm-256color terminal for a lookup that
// scans the largest second-letter group of the shipped data (SC, about 2,600
// records) without a hit, the time from Enter to the end window, and the
// bytes of one bar move in the browser, and the time from the program's start
// to its main menu. Animations are off. Run by hand.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/shipped_records.hh"

namespace {

using namespace wortfix::e2e;

bool SearchScreenShown(const PtySession& s) { return s.TextAt(17, 54, 8) == "Vorgeben" && s.TextAt(23, 75, 1) == "▓"; }
bool EndWindowShown(const PtySession& s) { return s.TextAt(7, 26, 36) == " --- Schnellsuche  ist  beendet --- "; }

struct Lookup {
    std::size_t bytes = 0;
    double milliseconds = 0;
    std::string last_code;
};

// Types term into a fresh search screen, then measures from Enter to the
// end window; Esc leads back to the main menu.
bool MeasureLookup(WortfixSession& session, const char* term, Lookup& lookup)
{
    if (!session.SendKeys("\r") || !ReachAndFallSilent(session, SearchScreenShown, "the search screen")) return false;
    if (!session.SendKeys(term) || !session.WaitForSilence(BenchmarkSilence)) return false;
    const std::size_t before = session.BytesRead();
    const auto start = std::chrono::steady_clock::now();
    session.SendKeys("\r");
    const auto shown = session.WaitFor(EndWindowShown, "the end window");
    if (!shown) {
        std::fprintf(stderr, "%s\n", shown.message());
        return false;
    }
    lookup.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!session.WaitForSilence(BenchmarkSilence)) return false;
    lookup.bytes = session.BytesRead() - before;
    lookup.last_code = session.TextAt(17, 63, 7);
    return session.SendKeys("\x1b") && ReachAndFallSilent(session, MainMenuIn(ColourLook), "the main menu");
}

}  // namespace

int main()
{
    const wortfix::ShippedDataCopy data;
    const auto launch = std::chrono::steady_clock::now();
    WortfixSession session({.animations = false, .data_directory = data.Path()});
    if (!StartAtMainMenu(session)) return EXIT_FAILURE;
    const double start_up = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launch).count();
    if (!session.WaitForSilence(BenchmarkSilence)) return EXIT_FAILURE;

    Lookup largest, empty;
    if (!MeasureLookup(session, "Scqqq", largest)) return EXIT_FAILURE;
    if (!MeasureLookup(session, "Sxqqq", empty)) return EXIT_FAILURE;

    // One bar move: the old and new bar, the pointer, the explanation and
    // the record number.
    if (!session.SendKeys("\r") || !ReachAndFallSilent(session, SearchScreenShown, "the search screen")) return EXIT_FAILURE;
    const int haus = wortfix::ShippedRecords(data.File("WORTFIXH.DBS")).RecordOf("Haus");
    const auto number = [](int record) { return wortfix::PaddedToColumns("", 4 - std::to_string(record).size()) + std::to_string(record); };
    session.SendKeys("Haus\r");
    if (!ReachAndFallSilent(session, [&](const PtySession& s) { return s.TextAt(17, 66, 4) == number(haus); }, "the hit Haus"))
        return EXIT_FAILURE;
    const std::size_t before_move = session.BytesRead();
    session.Down();
    if (!ReachAndFallSilent(session, [&](const PtySession& s) { return s.TextAt(17, 66, 4) == number(haus + 1); }, "the bar one row down"))
        return EXIT_FAILURE;
    const std::size_t move = session.BytesRead() - before_move;

    std::printf("Lookup of \"Scqqq\" (group SC, code cell at the end %s): %zu bytes, %.1f ms from Enter to the end window\n",
                largest.last_code.c_str(), largest.bytes, largest.milliseconds);
    std::printf("Lookup of \"Sxqqq\" (no group, code cell at the end %s): %zu bytes, %.1f ms\n", empty.last_code.c_str(),
                empty.bytes, empty.milliseconds);
    std::printf("Browser bar move: %zu bytes\n", move);
    std::printf("Start-up to the main menu (the notice answered): %.1f ms\n", start_up);
    return EXIT_SUCCESS;
}
