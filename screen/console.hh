// Ties the screen model to its devices: presents the grid when the program
// waits (and at a bounded rate while it works), passes tones to the speaker
// and the warning beep to the terminal, and paces animations.
#pragma once

#include <chrono>
#include <optional>

#include "screen/input_event.hh"
#include "screen/screen.hh"
#include "screen/speaker.hh"
#include "screen/terminal.hh"

namespace wortfix {

struct ConsoleSettings {
    bool animations = true;
    std::chrono::milliseconds animation_frame{6};
    std::chrono::milliseconds flush_interval{40};
};

class Console {
public:
    Console(Terminal& terminal, Speaker& speaker, ConsoleSettings settings = {});

    // The grid every drawing operation works on; presented by Flush.
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    void Tone(double frequency, double ticks) { speaker_.Tone(frequency, ticks); }
    void Beep() { terminal_.RingBell(); }

    // Presents the screen now.
    void Flush();
    // Presents the screen when the last presentation is older than the flush
    // interval; for long scans that poll the keyboard without waiting.
    void FlushThrottled();
    // One frame of an animation: shown, then held for the frame time.
    void AnimationPause();
    bool AnimationsOn() const { return settings_.animations; }

    // The next input event. Before a wait that can block, the screen is flushed.
    std::optional<InputEvent> ReadEvent(std::chrono::milliseconds wait);

    Speaker& SpeakerDevice() { return speaker_; }

private:
    Screen screen_;
    Terminal& terminal_;
    Speaker& speaker_;
    ConsoleSettings settings_;
    std::chrono::steady_clock::time_point last_flush_{};
};

}  // namespace wortfix
