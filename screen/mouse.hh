// The mouse as the features use it: button bits and text position, and the
// translation of motion and buttons into cursor keys, Enter and Esc.
#pragma once

#include "screen/input_queue.hh"
#include "screen/key_code.hh"

namespace wortfix {

struct MouseReading {
    int buttons = 0;
    int row = 1;
    int column = 1;
};

class Mouse {
public:
    explicit Mouse(InputQueue& input) : input_(input) {}

    // The number of buttons the terminal reports (2), or 0 when it has sent
    // no mouse report yet; the program does not depend on the answer.
    int MouseReset();
    MouseReading ReadMouse() const;
    // The next key, from the keyboard or made from mouse activity since the
    // call began; never empty. Within one poll a button wins over vertical
    // motion, vertical over horizontal, and any mouse event over a key.
    KeyCode ReadKeyOrMouse();

private:
    InputQueue& input_;
};

}  // namespace wortfix
