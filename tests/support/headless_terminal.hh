// A terminal with no device: keeps what was presented and serves input from a
// script. When a wait finds the script empty it throws InputExhausted, which
// ends a scripted run deterministically.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "screen/terminal.hh"

namespace wortfix {

struct InputExhausted : std::runtime_error {
    InputExhausted() : std::runtime_error("scripted input exhausted") {}
};

class HeadlessTerminal : public Terminal {
public:
    void Present(const CellGrid& cells, const CursorState& cursor, int border_colour) override;
    std::optional<InputEvent> ReadEvent(std::chrono::milliseconds wait) override;
    void RingBell() override { ++bells; }

    void PushKey(const KeyCode& key) { script_.emplace_back(std::in_place_type<KeyEvent>, KeyEvent{key}); }
    // Each CP437 byte of `text` becomes one ordinary key.
    void PushText(std::string_view text);
    void PushMouse(int buttons, int row, int column) { script_.push_back(MouseEvent{buttons, row, column}); }
    bool ScriptEmpty() const { return script_.empty(); }

    // Called when a blocking wait finds the script empty, before giving up;
    // it may push more input (to answer what is on the screen at that moment).
    std::function<void(HeadlessTerminal&)> on_idle;
    // Called after each presentation; it may push input (to answer a screen
    // that no wait stops at, such as a step of an animation).
    std::function<void(HeadlessTerminal&)> on_present;

    CellGrid presented{};
    CursorState presented_cursor{};
    int presented_border = 0;
    int presents = 0;
    long changed_cells = 0;  // cells that differed from the previous presentation
    int bells = 0;
    // Every presented grid in order, when asked for.
    bool keep_history = false;
    std::vector<CellGrid> history;

private:
    std::deque<InputEvent> script_;
};

}  // namespace wortfix
