#include "screen/mouse.hh"

namespace wortfix {

int Mouse::MouseReset() { return input_.MouseSeen() ? 2 : 0; }

MouseReading Mouse::ReadMouse() const
{
    const MouseEvent& state = input_.Mouse();
    return MouseReading{state.buttons, state.row, state.column};
}

KeyCode Mouse::ReadKeyOrMouse()
{
    const MouseReading start = ReadMouse();
    KeyCode key;
    for (bool first = true; key.empty(); first = false) {
        // One terminal event per poll, so a press and its release are two polls.
        if (!input_.HasKey()) input_.Pump(first ? std::chrono::milliseconds{0} : InputQueue::IdleWait);
        key = input_.PopKey();
        const MouseReading now = ReadMouse();
        if (now.column < start.column) key = Keys::Left;
        if (now.column > start.column) key = Keys::Right;
        if (now.row < start.row) key = Keys::Up;
        if (now.row > start.row) key = Keys::Down;
        if (now.buttons == 1) key = Keys::Enter;
        if (now.buttons == 2) key = Keys::Esc;
    }
    return key;
}

}  // namespace wortfix
