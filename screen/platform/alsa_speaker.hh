// The real speaker: square-wave tones played through an ALSA playback device
// by a background thread, and the silent speaker for sound switched off.
//
// Settings from the environment:
//   WORTFIX_SOUND         an on/off setting (base/settings.hh); off: no tones.
//   WORTFIX_SOUND_DEVICE  the ALSA device to play on (default "default").
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/settings.hh"
#include "screen/speaker.hh"

namespace wortfix {

struct SpeakerSettings {
    bool sound = true;
    std::string device = "default";
};

SpeakerSettings SpeakerSettingsFromEnvironment(SettingsReader& settings);

// An AlsaSpeaker on the settings' device, or a SilentSpeaker for sound off.
std::unique_ptr<Speaker> MakeSpeaker(const SpeakerSettings& settings);

// Plays nothing and never waits.
class SilentSpeaker : public Speaker {
public:
    void Tone(double, double) override {}
    void Drain() override {}
};

// Sound never stops or disturbs the program: when the device cannot be
// opened, or fails while playing, the tones go on draining in real time
// without sound, and ALSA's own error messages are suppressed.
class AlsaSpeaker : public Speaker {
public:
    // Tones waiting behind the one that plays; Tone waits while that many are queued.
    static constexpr std::size_t QueueCapacity = 64;
    // Mono signed 16-bit at this rate; the device converts when it must.
    static constexpr unsigned SampleRate = 48000;
    static constexpr double LowestFrequency = 37.0;

    // Returns at once; the device is opened by the background thread.
    explicit AlsaSpeaker(std::string device = "default");
    // Stops at once: the tone that plays and those still queued are dropped.
    ~AlsaSpeaker() override;
    AlsaSpeaker(const AlsaSpeaker&) = delete;
    AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

    // Frequencies below LowestFrequency are raised to it, those above half
    // the sample rate play as that; a duration that is not positive queues
    // nothing, one over an hour (65535 ticks) is cut to that.
    void Tone(double frequency, double ticks) override;
    // Returns when the device has played the last queued tone.
    void Drain() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        double frequency;
        double ticks;
    };
    class Output;

    void Run();
    void Play(Output& output, const Pending& tone);
    void WaitOut(Clock::duration length);
    void Settle(Output& output);

    const std::string device_;
    std::mutex mutex_;
    std::condition_variable changed_;  // queue, busy_ or stop_ changed
    std::deque<Pending> queue_;
    bool busy_ = false;  // a tone taken from the queue has not finished sounding
    std::atomic<bool> stop_{false};  // changed under mutex_, read anywhere by the worker
    // Worker only: where the silent timeline stands, and the part of a
    // frame the last tone's length left over.
    Clock::time_point silent_until_{};
    double frame_carry_ = 0.0;
    std::thread worker_;
};

}  // namespace wortfix
