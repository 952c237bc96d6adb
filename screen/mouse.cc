#include "screen/mouse.hh"

namespace wortfix {

int Mouse::MouseReset() { return input_.MouseSeen() ? 2 : 0; }

MouseReading Mouse::ReadMouse() const
{
    const MouseEvent& state = input_.Mouse();
    return MouseReading{state.buttons, state.row, state.column};
}

KeyCode Mouse::ButtonKey(int buttons)
{
    const auto now = clock_();
    const auto last_watched = watched_at_;
    watched_at_ = now;
    const unsigned long presses = input_.MousePresses();
    const bool pressed_again = presses != presses_seen_;
    presses_seen_ = presses;
    if (buttons != 1 && buttons != 2) {
        held_buttons_ = 0;
        return {};
    }
    const KeyCode& key = buttons == 1 ? Keys::Enter : Keys::Esc;
    // A release and a new press that passed while nobody polled the mouse
    // (a keyboard-only wait) still count as a new press.
    if (buttons != held_buttons_ || pressed_again) {
        held_buttons_ = buttons;
        pressed_at_ = repeated_at_ = now;
        return key;
    }
    if (now - last_watched > RepeatDelay) {
        // Held through such a wait: the same press, answered already.
        pressed_at_ = repeated_at_ = now;
        return {};
    }
    if (now - pressed_at_ >= RepeatDelay && now - repeated_at_ >= RepeatInterval) {
        repeated_at_ = now;
        return key;
    }
    return {};
}

KeyCode Mouse::ReadKeyOrMouse()
{
    MouseReading start = ReadMouse();
    // Before the first report the position is no position at all: that
    // report sets the start, it is no movement.
    bool placed = input_.MouseSeen();
    KeyCode key;
    for (bool first = true; key.empty(); first = false) {
        // One terminal event per poll, so a press and its release are two polls.
        if (!input_.HasKey()) input_.Pump(first ? std::chrono::milliseconds{0} : InputQueue::IdleWait);
        key = input_.PopKey();
        const MouseReading now = ReadMouse();
        if (!placed && input_.MouseSeen()) {
            placed = true;
            start = now;
        }
        // A held left or right button wins over motion for as long as it is
        // held: a drag moves no bar, now or after the release.
        if (now.buttons == 1 || now.buttons == 2) start = now;
        if (now.column < start.column) key = Keys::Left;
        if (now.column > start.column) key = Keys::Right;
        if (now.row < start.row) key = Keys::Up;
        if (now.row > start.row) key = Keys::Down;
        if (KeyCode button = ButtonKey(now.buttons); !button.empty()) key = std::move(button);
    }
    return key;
}

}  // namespace wortfix
