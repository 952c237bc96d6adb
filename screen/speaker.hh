// Speaker tones: queued, played one after another while the program goes on.
#pragma once

namespace wortfix {

// Durations are in ticks of the 18.2 Hz system clock; fractions are allowed.
inline constexpr double TicksPerSecond = 18.2;

class Speaker {
public:
    virtual ~Speaker() = default;
    // Queues a tone of `frequency` Hz (37 or more); waits only while the queue is full.
    virtual void Tone(double frequency, double ticks) = 0;
    // Waits until every queued tone has played.
    virtual void Drain() = 0;
};

}  // namespace wortfix
