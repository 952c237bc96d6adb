// Counts the bytes WORTFIX writes to its terminal: the start-up at 80x25 and
// 120x40 under xterm-256color and screen-256color, and one move of the
// main-menu bar. Animations are off, so the counts do not depend on how many
// frames the machine manages to show. With --show the bytes of the bar move
// are printed too, control characters escaped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tests/e2e/picture_view.hh"
#include "tests/e2e/wortfix_session.hh"

namespace {

using namespace wortfix::e2e;

struct Counts {
    std::size_t notice = 0;
    std::size_t menu = 0;
    std::size_t move = 0;
    std::string move_bytes;
};

std::optional<Counts> Measure(const char* term, int rows, int columns)
{
    WortfixSession session({{}, rows, columns, false, std::nullopt, {{"TERM", term}}});
    Counts counts;
    const auto notice_shown = [](const PtySession& s) { return NoticeShown(PictureView(s)); };
    if (!ReachAndFallSilent(session, notice_shown, "the start-up notice")) return std::nullopt;
    counts.notice = session.BytesRead();

    session.SendKeys(" ");
    const auto menu_shown = [](const PtySession& s) { return MainMenuShown(PictureView(s), ColourLook); };
    if (!ReachAndFallSilent(session, menu_shown, "the main menu")) return std::nullopt;
    counts.menu = session.BytesRead();

    session.Down();
    const auto bar_on_two = [](const PtySession& s) { return HighlightedEntry(PictureView(s), ColourLook) == 2; };
    if (!ReachAndFallSilent(session, bar_on_two, "the bar on entry 2")) return std::nullopt;
    counts.move = session.BytesRead() - counts.menu;
    counts.move_bytes = session.RawOutput().substr(counts.menu);
    return counts;
}

std::string Escaped(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes) {
        if (c == '\x1b') {
            text += "\\E";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            text += '^';
            text += static_cast<char>(c + '@');
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool show = argc > 1 && std::strcmp(argv[1], "--show") == 0;
    std::printf("%-16s %-8s %10s %12s %9s\n", "TERM", "size", "to notice", "to main menu", "bar move");
    for (const char* term : {"xterm-256color", "screen-256color"}) {
        for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{40, 120}}) {
            const auto counts = Measure(term, rows, columns);
            if (!counts) return EXIT_FAILURE;
            const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
            std::printf("%-16s %-8s %10zu %12zu %9zu\n", term, size.c_str(), counts->notice, counts->menu, counts->move);
            if (show) std::printf("  bar move: %s\n", Escaped(counts->move_bytes).c_str());
        }
    }
    return EXIT_SUCCESS;
}
