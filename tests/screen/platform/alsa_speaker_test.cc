// The ALSA speaker without a sound card: a device that cannot open, a file
// device that captures the samples, a device whose writes fail, and sound off.
#include "screen/platform/alsa_speaker.hh"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/settings_fixture.hh"

namespace wortfix {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A device name that ALSA has no definition for, so opening fails and the speaker has to keep time
// by itself.
constexpr const char* Unopenable = "nonexistent_device_xyz";

double SecondsSince(Clock::time_point start) { return Seconds(Clock::now() - start).count(); }

// A file device on the null device: keeps every sample written, takes them at once.
std::string FileDevice(const std::filesystem::path& path) { return "file:'" + path.string() + "',raw"; }

// The process id keeps test runs that share a temporary directory apart. Callers still remove the
// path first, since ids recur and a leftover file would falsify the result.
std::filesystem::path TempPath(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(getpid()) + ".raw");
}

// Joins byte pairs, low byte first: 0x00 0x40 becomes 16384. The casts to uint8_t matter where
// char is signed, as a low byte of 0x80 or more would otherwise be sign-extended and overwrite the
// high byte. An odd last byte is ignored.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return samples;
}

TEST(AlsaSpeakerTest, WithoutDeviceTheQueueDrainsInRealTimeAndQuietly)
{
    constexpr double Ticks = 0.182;  // 10 ms
    constexpr double ToneSeconds = Ticks / TicksPerSecond;
    constexpr std::size_t Extra = 4;
    constexpr std::size_t Total = AlsaSpeaker::QueueCapacity + Extra;

    // ALSA's library prints its errors to stderr by default, which would spoil a text screen. The
    // capture starts before the constructor so that it also covers a failing open.
    testing::internal::CaptureStderr();
    {
        AlsaSpeaker speaker(Unopenable);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < AlsaSpeaker::QueueCapacity; ++i) speaker.Tone(440.0 + i, Ticks);
        // Filling the queue may take at most half the time its tones need to sound, which shows
        // that Tone only queues them.
        EXPECT_LT(SecondsSince(start), 0.5 * AlsaSpeaker::QueueCapacity * ToneSeconds) << "Tone waited for playing";

        // The queue is full now: every further tone waits for one to finish.
        for (std::size_t i = 0; i < Extra; ++i) speaker.Tone(880.0, Ticks);
        // Asks for one tone less than Extra, about 27 ms for four tones of 10 ms, which leaves
        // room for a tone that has left the queue and is still sounding.
        EXPECT_GE(SecondsSince(start), 0.9 * (Extra - 1) * ToneSeconds) << "Tone did not wait for a full queue";

        speaker.Drain();
        const double drained = SecondsSince(start);
        // Drain must last until the queued and the extra tones have had their time. The three
        // seconds on top of the upper bound are slack for a busy machine.
        EXPECT_GE(drained, 0.9 * Total * ToneSeconds);
        EXPECT_LT(drained, Total * ToneSeconds + 3.0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AlsaSpeakerTest, StopsAtOnceWithTonesStillQueued)
{
    const auto start = Clock::now();
    {
        AlsaSpeaker speaker(Unopenable);
        for (int i = 0; i < 3; ++i) speaker.Tone(440.0, 100.0);  // about 5.5 s each
    }
    // The limit lies below the length of a single tone, so a destructor that merely finished the
    // current tone would fail here as well.
    EXPECT_LT(SecondsSince(start), 5.0);
}

// Square waves of the right frequency, one after the other, each as long as
// asked; a tone without duration plays nothing, a low one is raised to 37 Hz.
TEST(AlsaSpeakerTest, WritesEachToneAsASquareWaveOfItsFrequencyAndLength)
{
    struct Case {
        double frequency;
        double ticks;
        double heard;  // the frequency that must sound
    };
    const std::vector<Case> tones = {
        {1000.0, 1.82, 1000.0}, {440.0, 0.91, 440.0}, {500.0, 0.0, 500.0},   {3360.0, 0.3, 3360.0},
        {3640.0, 0.3, 3640.0},  {3920.0, 0.3, 3920.0}, {20.0, 10.0, 37.0},
    };
    const auto path = TempPath("wortfix_speaker");
    std::filesystem::remove(path);
    {
        const auto speaker = MakeSpeaker({true, FileDevice(path)});
        for (const Case& tone : tones) speaker->Tone(tone.frequency, tone.ticks);
        // Drain has to come before the end of the block, because destroying the speaker drops
        // tones that are still queued. The file is read only after the speaker is gone.
        speaker->Drain();
    }
    const std::vector<std::int16_t> samples = ReadSamples(path);
    std::filesystem::remove(path);

    constexpr double Rate = AlsaSpeaker::SampleRate;
    double total_seconds = 0.0;
    for (const Case& tone : tones) total_seconds += tone.ticks / TicksPerSecond;
    // One sample of slack for all the tones together: rounding errors must not add up from tone to
    // tone, and no padding may follow the last one.
    ASSERT_NEAR(static_cast<double>(samples.size()), total_seconds * Rate, 1.0);

    // The upper limit is half of the 16-bit range. std::abs works on int here, so even -32768 has
    // a proper absolute value.
    for (const std::int16_t sample : samples) {
        ASSERT_GE(std::abs(sample), 1000) << "a square wave has no quiet samples";
        ASSERT_LE(std::abs(sample), 16384) << "too loud";
    }

    double elapsed = 0.0;
    for (const Case& tone : tones) {
        // Tone borders come from the running time, not from summed rounded lengths, so they stay
        // aligned with the samples to the end. The total may be one sample short, hence the
        // std::min below.
        const auto first = static_cast<std::size_t>(std::lround(elapsed * Rate));
        elapsed += tone.ticks / TicksPerSecond;
        const auto end = std::min(samples.size(), static_cast<std::size_t>(std::lround(elapsed * Rate)));
        int sign_changes = 0;
        // Starting at first + 1 leaves out a sign change on the border to the previous tone. For
        // the tone of zero ticks the loop does not run at all.
        for (std::size_t i = first + 1; i < end; ++i) sign_changes += (samples[i] > 0) != (samples[i - 1] > 0);
        // A square wave changes sign twice per period: 1000 Hz for 1.82 ticks, 0.1 s, gives 200
        // changes. The 20 Hz tone must show about 41, where an unraised one would show 22.
        const double expected = 2.0 * tone.heard * tone.ticks / TicksPerSecond;
        EXPECT_NEAR(sign_changes, expected, 2.0) << tone.frequency << " Hz for " << tone.ticks << " ticks";
    }
}

TEST(AlsaSpeakerTest, DeviceFailingWhilePlayingGoesOnSilentlyInRealTime)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The device fails during the first tone: its rest and the tones after
    // it pass in silence.
    const double ticks[] = {9.1, 1.82, 1.82};  // 500, 100 and 100 ms
    double total = 0.0;
    for (const double t : ticks) total += t / TicksPerSecond;
    testing::internal::CaptureStderr();
    {
        // Passing the samples on to the file fails with ENOSPC once the
        // device's first buffer is written.
        AlsaSpeaker speaker(FileDevice("/dev/full"));
        const auto start = Clock::now();
        for (const double t : ticks) speaker.Tone(440.0, t);
        EXPECT_LT(SecondsSince(start), 0.5 * total);
        speaker.Drain();
        const double drained = SecondsSince(start);
        // 0.8 of 700 ms is 560 ms, more than the first tone's 500 ms, so a speaker that skipped
        // the tones after the failure would return too early.
        EXPECT_GE(drained, 0.8 * total);
        EXPECT_LT(drained, total + 3.0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AlsaSpeakerTest, SoundOffPlaysNothingAndNeverWaits)
{
    const auto path = TempPath("wortfix_speaker_off");
    std::filesystem::remove(path);
    const auto start = Clock::now();
    {
        const auto speaker = MakeSpeaker({false, FileDevice(path)});
        // Twice the queue's capacity in tones of one second each: a speaker that queued them would
        // block far beyond the limit below.
        for (std::size_t i = 0; i < 2 * AlsaSpeaker::QueueCapacity; ++i) speaker->Tone(440.0, 18.2);
        speaker->Drain();
    }
    EXPECT_LT(SecondsSince(start), 1.0);
    // ALSA's file device creates its file when it is opened, so a missing file shows that the
    // device was left alone.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the device was opened";
}

TEST(AlsaSpeakerTest, SettingsFromEnvironment)
{
    // A null pointer leaves the variable out of the table, while "" sets it to an empty value.
    // Both must lead to the defaults.
    struct Case {
        const char* sound;
        const char* device;
        bool expected_sound;
        const char* expected_device;
    };
    // "AUS" and "aus" both switch the sound off, so case does not matter. "offen" keeps it on, so
    // the whole word is compared and not just its start.
    const Case cases[] = {
        {nullptr, nullptr, true, "default"}, {"0", nullptr, false, "default"},  {"off", nullptr, false, "default"},
        {"AUS", nullptr, false, "default"},  {"aus", "hw:1", false, "hw:1"},    {"1", "plughw:0,0", true, "plughw:0,0"},
        {"on", "", true, "default"},         {"", nullptr, true, "default"},    {"offen", nullptr, true, "default"},
    };
    for (const Case& c : cases) {
        SettingsTable table;
        if (c.sound) table["WORTFIX_SOUND"] = c.sound;
        if (c.device) table["WORTFIX_SOUND_DEVICE"] = c.device;
        SettingsReader reader = SettingsOf(table);
        const SpeakerSettings settings = SpeakerSettingsFromEnvironment(reader);
        EXPECT_EQ(settings.sound, c.expected_sound) << (c.sound ? c.sound : "(unset)");
        EXPECT_EQ(settings.device, c.expected_device) << (c.device ? c.device : "(unset)");
    }
}

}  // namespace
}  // namespace wortfix
