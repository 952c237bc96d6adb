// Sorts the terminal's input events into pending keys and the latest mouse
// state, one event at a time, so that a press and its release reported
// together are still seen as two states.
#pragma once

#include <chrono>
#include <deque>

#include "screen/console.hh"
#include "screen/key_code.hh"

namespace wortfix {

class InputQueue {
public:
    explicit InputQueue(Console& console) : console_(console) {}

    // Takes at most one event from the terminal, waiting at most `wait`.
    // Returns false when none arrived.
    bool Pump(std::chrono::milliseconds wait);

    bool HasKey() const { return !keys_.empty(); }
    // The oldest pending key, or empty; takes nothing from the terminal.
    KeyCode PopKey();
    // The next key without waiting: pumps one event when none is pending.
    KeyCode PollKey();
    // Waits for a key; mouse reports meanwhile only update the mouse state.
    KeyCode WaitKey();
    // Queues `key` behind those pending, as if it had been typed now.
    void Type(KeyCode key) { keys_.push_back(std::move(key)); }

    const MouseEvent& Mouse() const { return mouse_; }
    bool MouseSeen() const { return mouse_seen_; }
    // Reports that put a button down, counted from the start: tells a new
    // press from a button that stayed down while nobody looked.
    unsigned long MousePresses() const { return mouse_presses_; }

    static constexpr std::chrono::milliseconds IdleWait{100};

private:
    Console& console_;
    std::deque<KeyCode> keys_;
    MouseEvent mouse_{};
    bool mouse_seen_ = false;
    unsigned long mouse_presses_ = 0;
};

}  // namespace wortfix
