// Counts the bytes WORTFIX writes to an 80x25 xterm-256color terminal for the
// start-up and for one move of the main-menu bar. Animations are off, so the
// counts do not depend on how many frames the machine manages to show.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/wortfix_session.hh"

namespace {

using namespace wortfix::e2e;

constexpr std::chrono::milliseconds Silence{200};

// Waits for the screen and then for the output to stop.
bool Reach(WortfixSession& session, const std::function<bool(const PtySession&)>& holds, const char* what)
{
    const auto reached = session.WaitFor(holds, what);
    if (!reached) {
        std::fprintf(stderr, "%s\n", reached.message());
        return false;
    }
    if (!session.WaitForSilence(Silence)) {
        std::fprintf(stderr, "the program did not fall silent after: %s\n", what);
        return false;
    }
    return true;
}

}  // namespace

int main()
{
    WortfixSession session({{}, 25, 80, false, std::nullopt});

    if (!Reach(session, NoticeShown, "the start-up notice")) return EXIT_FAILURE;
    const std::size_t notice = session.BytesRead();

    session.SendKeys(" ");
    const auto menu_shown = [](const PtySession& s) { return MainMenuShown(s, ColourLook); };
    if (!Reach(session, menu_shown, "the main menu")) return EXIT_FAILURE;
    const std::size_t menu = session.BytesRead();

    session.Down();
    const auto bar_on_two = [](const PtySession& s) { return HighlightedEntry(s, ColourLook) == 2; };
    if (!Reach(session, bar_on_two, "the bar on entry 2")) return EXIT_FAILURE;
    const std::size_t move = session.BytesRead() - menu;

    std::printf("Start-up to the notice: %zu bytes\n", notice);
    std::printf("Start-up to the main menu: %zu bytes\n", menu);
    std::printf("Menu bar move: %zu bytes\n", move);
    return EXIT_SUCCESS;
}
