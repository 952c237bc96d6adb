#include "screen/platform/alsa_speaker.hh"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace wortfix {
namespace {

constexpr unsigned FallbackRate = 44100;
constexpr unsigned LatencyMicroseconds = 25000;  // short enough for 16 ms clicks to stay apart
constexpr std::int16_t Amplitude = 5000;         // about a sixth of full scale
// A tone longer than the system clock's 16-bit counter (an hour) is cut.
constexpr double LongestTicks = 65535.0;
// A device that takes nothing for this long counts as failed.
constexpr auto StallLimit = std::chrono::seconds(1);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its errors to standard error, which is the screen; this must
// happen before any other ALSA call.
void SilenceAlsaErrors()
{
    static const bool silenced = (snd_lib_error_set_handler(&IgnoreAlsaError), true);
    (void)silenced;
}

}  // namespace

SpeakerSettings SpeakerSettingsFromEnvironment(SettingsReader& settings)
{
    SpeakerSettings result;
    result.sound = settings.Switch("WORTFIX_SOUND", true);
    result.device = settings.Text("WORTFIX_SOUND_DEVICE", result.device);
    return result;
}

std::unique_ptr<Speaker> MakeSpeaker(const SpeakerSettings& settings)
{
    if (!settings.sound) return std::make_unique<SilentSpeaker>();
    return std::make_unique<AlsaSpeaker>(settings.device);
}

// The open playback device, non-blocking so that the worker can always be
// stopped. Once it fails it is closed and stays closed.
class AlsaSpeaker::Output {
public:
    explicit Output(const std::string& device)
    {
        if (snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return;
        }
        if (!Configure()) Close();
    }
    ~Output() { Close(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool IsOpen() const { return pcm_ != nullptr; }
    unsigned Rate() const { return rate_; }

    // Returns how many frames were taken; fewer than `count` when the device
    // failed or the worker is stopping.
    std::size_t Write(const std::int16_t* frames, std::size_t count, const std::atomic<bool>& stop)
    {
        std::size_t done = 0;
        auto progress = Clock::now();
        while (done < count && pcm_ != nullptr && !stop) {
            snd_pcm_sframes_t result = snd_pcm_writei(pcm_, frames + done, count - done);
            if (result > 0) {
                done += static_cast<std::size_t>(result);
                progress = Clock::now();
                continue;
            }
            if (result == 0 || result == -EAGAIN) {
                if (Clock::now() - progress > StallLimit) {
                    Close();
                    break;
                }
                const int ready = snd_pcm_wait(pcm_, 50);
                if (ready >= 0) continue;
                result = ready;
            }
            if (!Recover(static_cast<int>(result))) Close();
        }
        return done;
    }

    // Frames written but not yet played. Starts a stream that holds fewer
    // frames than its start threshold, so that a short last tone sounds too.
    snd_pcm_sframes_t Unplayed()
    {
        if (pcm_ == nullptr) return 0;
        const snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) return 0;
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) return 0;
        if (state == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_) < 0) return 0;
        return delay;
    }

    // How long Unplayed() can stay above zero on a device that works.
    Clock::duration BufferTime() const
    {
        return std::chrono::microseconds(static_cast<long long>(buffer_size_) * 1000000 / std::max(rate_, 1u));
    }

private:
    bool Configure()
    {
        int error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
                                       LatencyMicroseconds);
        rate_ = SampleRate;
        if (error < 0) {
            error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, FallbackRate, 1,
                                       LatencyMicroseconds);
            rate_ = FallbackRate;
        }
        if (error < 0) return false;

        snd_pcm_hw_params_t* hardware = nullptr;
        if (snd_pcm_hw_params_malloc(&hardware) == 0) {
            unsigned rate = 0;
            int direction = 0;
            if (snd_pcm_hw_params_current(pcm_, hardware) == 0 &&
                snd_pcm_hw_params_get_rate(hardware, &rate, &direction) == 0 && rate > 0) {
                rate_ = rate;
            }
            snd_pcm_hw_params_free(hardware);
        }
        snd_pcm_uframes_t period_size = 0;
        if (snd_pcm_get_params(pcm_, &buffer_size_, &period_size) < 0 || period_size == 0) return false;

        // Start as soon as one period is in, and play silence rather than
        // stale samples when the stream runs dry between tones. Without
        // these the stream still plays, only later and less cleanly.
        snd_pcm_sw_params_t* software = nullptr;
        if (snd_pcm_sw_params_malloc(&software) == 0) {
            snd_pcm_uframes_t boundary = 0;
            if (snd_pcm_sw_params_current(pcm_, software) == 0 &&
                snd_pcm_sw_params_get_boundary(software, &boundary) == 0 &&
                snd_pcm_sw_params_set_start_threshold(pcm_, software, period_size) == 0) {
                snd_pcm_sw_params_set_silence_threshold(pcm_, software, 0);
                snd_pcm_sw_params_set_silence_size(pcm_, software, boundary);
                snd_pcm_sw_params(pcm_, software);
            }
            snd_pcm_sw_params_free(software);
        }
        return true;
    }

    // snd_pcm_recover would wait for a suspended device to resume, a second
    // at a time and without end; a fresh start is enough for tones.
    bool Recover(int error)
    {
        if (error == -ESTRPIPE) return snd_pcm_prepare(pcm_) >= 0;
        return snd_pcm_recover(pcm_, error, 1) >= 0;
    }

    void Close()
    {
        if (pcm_ == nullptr) return;
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

    snd_pcm_t* pcm_ = nullptr;
    unsigned rate_ = SampleRate;
    snd_pcm_uframes_t buffer_size_ = 0;
};

AlsaSpeaker::AlsaSpeaker(std::string device) : device_(std::move(device))
{
    SilenceAlsaErrors();
    // Signals go to the program's own thread, where its handlers expect them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        worker_ = std::thread(&AlsaSpeaker::Run, this);
    } catch (const std::system_error&) {
        stop_ = true;  // no thread, no sound: Tone and Drain return at once
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

AlsaSpeaker::~AlsaSpeaker()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AlsaSpeaker::Tone(double frequency, double ticks)
{
    if (!(ticks > 0.0)) return;
    ticks = std::min(ticks, LongestTicks);
    if (!(frequency >= LowestFrequency)) frequency = LowestFrequency;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || queue_.size() < QueueCapacity; });
    if (stop_) return;
    queue_.push_back({frequency, ticks});
    lock.unlock();
    changed_.notify_all();
}

void AlsaSpeaker::Drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void AlsaSpeaker::Run()
{
    Output output(device_);
    for (;;) {
        Pending tone{};
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            tone = queue_.front();
            queue_.pop_front();
            busy_ = true;
        }
        changed_.notify_all();
        Play(output, tone);
        if (stop_) return;
        bool more = false;
        {
            std::lock_guard lock(mutex_);
            more = !queue_.empty();
        }
        if (!more) Settle(output);
    }
}

void AlsaSpeaker::Play(Output& output, const Pending& tone)
{
    const double seconds = tone.ticks / TicksPerSecond;
    if (!output.IsOpen()) {
        WaitOut(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
        return;
    }
    const unsigned rate = output.Rate();
    // Lengths are rounded to whole frames; the carry keeps a run of short
    // tones as long as their sum.
    const double exact = seconds * rate + frame_carry_;
    const auto frames = static_cast<std::size_t>(std::max(0.0, std::round(exact)));
    frame_carry_ = exact - static_cast<double>(frames);

    const double step = std::min(tone.frequency / rate, 0.5);
    double phase = 0.0;
    std::array<std::int16_t, 1024> chunk;
    std::size_t left = frames;
    while (left > 0 && !stop_) {
        const std::size_t count = std::min(left, chunk.size());
        for (std::size_t i = 0; i < count; ++i) {
            chunk[i] = phase < 0.5 ? Amplitude : static_cast<std::int16_t>(-Amplitude);
            phase += step;
            if (phase >= 1.0) phase -= 1.0;
        }
        const std::size_t written = output.Write(chunk.data(), count, stop_);
        left -= written;
        if (written < count && !stop_) {
            // The device failed: the rest of the tone passes in silence.
            frame_carry_ = 0.0;
            WaitOut(std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(static_cast<double>(left) / rate)));
            return;
        }
    }
}

// Lets a tone's length pass without sound. Consecutive silent tones follow
// one timeline, so that late wake-ups do not add up.
void AlsaSpeaker::WaitOut(Clock::duration length)
{
    std::unique_lock lock(mutex_);
    silent_until_ = std::max(silent_until_, Clock::now()) + length;
    changed_.wait_until(lock, silent_until_, [this] { return stop_.load(); });
}

// With the queue empty: waits until the device has played what it holds,
// then reports the speaker idle. A tone queued meanwhile ends the wait, and
// the worker plays it right behind the others.
void AlsaSpeaker::Settle(Output& output)
{
    const Clock::time_point give_up = Clock::now() + output.BufferTime() + std::chrono::milliseconds(200);
    for (;;) {
        const snd_pcm_sframes_t unplayed = output.Unplayed();
        if (unplayed <= 0 || Clock::now() >= give_up) break;
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(unplayed) / output.Rate()));
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, wait, [this] { return stop_ || !queue_.empty(); })) return;
    }
    {
        std::lock_guard lock(mutex_);
        if (!queue_.empty()) return;
        busy_ = false;
    }
    changed_.notify_all();
}

}  // namespace wortfix
