// A speaker that plays nothing and keeps the tones it was given, for tests.
#pragma once

#include <vector>

#include "screen/speaker.hh"

namespace wortfix {

struct RecordedTone {
    double frequency;
    double ticks;
    friend bool operator==(const RecordedTone&, const RecordedTone&) = default;
};

class RecordingSpeaker : public Speaker {
public:
    void Tone(double frequency, double ticks) override { tones.push_back({frequency, ticks}); }
    void Drain() override {}
    std::vector<RecordedTone> tones;
};

}  // namespace wortfix
