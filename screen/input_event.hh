// What the terminal's input decodes into: a key in LastKey coding or a mouse
// report in text cells.
#pragma once

#include <variant>

#include "screen/key_code.hh"

namespace wortfix {

struct KeyEvent {
    KeyCode key;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Button bits as the mouse driver reports them: bit 0 left, 1 right, 2 middle.
// Row and column are text cells from 1; they may lie outside 80x25 in a
// larger terminal.
struct MouseEvent {
    int buttons = 0;
    int row = 1;
    int column = 1;
    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent>;

}  // namespace wortfix
