#include "tests/support/headless_terminal.hh"

namespace wortfix {

void HeadlessTerminal::Present(const CellGrid& cells, const CursorState& cursor, int border_colour)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!(cells[i] == presented[i])) ++changed_cells;
    presented = cells;
    if (keep_history) history.push_back(cells);
    presented_cursor = cursor;
    presented_border = border_colour;
    ++presents;
    if (on_present) on_present(*this);
}

std::optional<InputEvent> HeadlessTerminal::ReadEvent(std::chrono::milliseconds wait)
{
    if (script_.empty() && wait.count() > 0 && on_idle) on_idle(*this);
    if (script_.empty()) {
        if (wait.count() > 0) throw InputExhausted();
        return std::nullopt;
    }
    InputEvent event = script_.front();
    script_.pop_front();
    return event;
}

void HeadlessTerminal::PushText(std::string_view text)
{
    for (const char c : text) PushKey(OrdinaryKey(static_cast<std::uint8_t>(c)));
}

}  // namespace wortfix
