// The display and input device beneath the screen model: presents a cell grid
// and delivers decoded input events. The terminfo terminal in the program,
// headless in tests.
#pragma once

#include <chrono>
#include <optional>

#include "screen/input_event.hh"
#include "screen/screen.hh"

namespace wortfix {

class Terminal {
public:
    virtual ~Terminal() = default;

    // Shows the grid, writing only the cells that differ from what the
    // terminal already shows. The border colour fills whatever lies outside
    // the 80x25 area.
    virtual void Present(const CellGrid& cells, const CursorState& cursor, int border_colour) = 0;

    // The next input event, waiting at most `wait` (zero: just poll).
    virtual std::optional<InputEvent> ReadEvent(std::chrono::milliseconds wait) = 0;

    // The console's short warning tone.
    virtual void RingBell() = 0;
};

}  // namespace wortfix
