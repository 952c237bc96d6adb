// The mouse as the features use it: button bits and text position, and the
// translation of motion and buttons into cursor keys, Enter and Esc.
#pragma once

#include <chrono>
#include <functional>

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
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A button held down gives its key once when pressed and, like a held
    // key, again every RepeatInterval once it has been held for RepeatDelay.
    static constexpr std::chrono::milliseconds RepeatDelay{500};
    static constexpr std::chrono::milliseconds RepeatInterval{100};

    explicit Mouse(InputQueue& input, Clock clock = std::chrono::steady_clock::now)
        : input_(input), clock_(std::move(clock))
    {
    }

    // The number of buttons the terminal reports (2), or 0 when it has sent
    // no mouse report yet; the program does not depend on the answer.
    int MouseReset();
    MouseReading ReadMouse() const;
    // The next key, from the keyboard or made from mouse activity since the
    // call began; never empty. Within one poll a button wins over vertical
    // motion, vertical over horizontal, and any mouse event over a key. The
    // left button alone gives Enter, the right button alone Esc, each once
    // per click: a press that an earlier call has answered gives nothing
    // more until it is released or held long enough to repeat. A button
    // held while nobody watched (a keyboard-only wait) starts its repeat
    // delay anew when it is watched again.
    KeyCode ReadKeyOrMouse();

private:
    // Enter or Esc when buttons is a press to answer or a due repeat.
    KeyCode ButtonKey(int buttons);

    InputQueue& input_;
    Clock clock_;
    int held_buttons_ = 0;  // 1 or 2 while a press that was answered is held
    unsigned long presses_seen_ = 0;  // the input queue's press count at the last poll
    std::chrono::steady_clock::time_point pressed_at_{};
    std::chrono::steady_clock::time_point repeated_at_{};
    std::chrono::steady_clock::time_point watched_at_{};  // the last poll that saw the buttons
};

}  // namespace wortfix
