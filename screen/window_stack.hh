// The stack of pop-up windows: frames, shadows, the growing-frame animation,
// and the save store that gives back the covered screen when a window closes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.hh"
#include "screen/layout.hh"

namespace wortfix {

struct WindowRecord {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::int16_t first_save_index = 0;
    std::string_view name;  // the description's, so that a window is known by what it is
};

// Top left, top, top right, sides, bottom left, bottom, bottom right.
using FrameChars = std::array<std::uint8_t, 7>;
const FrameChars& FrameCharsOf(int frame_style);

// A window as the program opens it. The frame and the interior share one
// attribute unless interior is given.
struct WindowDescription {
    // What the window is, for the features that look for it on the stack; a
    // string literal, or empty for a window nobody looks for.
    std::string_view name{};
    int top = 1;
    int left = 1;
    int height = 4;
    int width = 4;
    int frame = 0;  // frame style 0-13
    ModeAttribute attribute = 0x07;
    std::optional<ModeAttribute> interior{};
    int shadow = 0;  // shadow style 0-4
    bool explode = false;
    bool sound = false;
};

class WindowStack {
public:
    explicit WindowStack(Console& console) : console_(console) {}

    void InitWindows(int limit);
    // Saves what the window and its shadow cover, then draws it in the
    // attributes of the colour mode. Too small a window opens nothing; a full
    // stack beeps instead.
    void OpenWindow(const WindowDescription& window, bool colour_mode = true);
    void CloseWindow();

    void DrawBox(int top, int left, int height, int width, int frame_style, int shadow_style,
                 std::uint8_t frame_attribute, std::uint8_t interior_attribute);
    void ExplodeBox(int top, int left, int height, int width, int frame_style, int shadow_style,
                    std::uint8_t frame_attribute, std::uint8_t interior_attribute, bool sound);

    int OpenCount() const { return open_count_; }
    int MaxWindows() const { return max_windows_; }
    const WindowRecord& Record(int level) const { return records_.at(static_cast<std::size_t>(level)); }

private:
    Console& console_;
    int max_windows_ = 15;
    int open_count_ = 0;
    std::vector<WindowRecord> records_;    // levels 1 .. MaxWindows (0 unused)
    std::vector<std::string> save_store_;  // entries 1 .. 25 * MaxWindows (0 unused)
};

}  // namespace wortfix
