/*
 * Every presentation runs through Flush, which restamps the time FlushThrottled measures from, so
 * a forced flush also postpones the next throttled one.
 */
#include "screen/console.hh"

#include <thread>

namespace wortfix {

Console::Console(Terminal& terminal, Speaker& speaker, ConsoleSettings settings)
    : terminal_(terminal), speaker_(speaker), settings_(settings)
{
}

void Console::Flush()
{
    terminal_.Present(screen_.Cells(), screen_.Cursor(), screen_.BorderColour());
    last_flush_ = std::chrono::steady_clock::now();
}

void Console::FlushThrottled()
{
    if (std::chrono::steady_clock::now() - last_flush_ >= settings_.flush_interval) Flush();
}

void Console::AnimationPause()
{
    if (!settings_.animations) return;
    Flush();
    std::this_thread::sleep_for(settings_.animation_frame);
}

std::optional<InputEvent> Console::ReadEvent(std::chrono::milliseconds wait)
{
    // A zero wait is a mere poll and skips the redraw, which keeps tight polling loops cheap.
    if (wait.count() > 0) Flush();
    return terminal_.ReadEvent(wait);
}

}  // namespace wortfix
