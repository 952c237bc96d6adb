// One character cell of the text screen and the attribute-byte arithmetic
// (bits 0-3 foreground, 4-6 background, 7 blink).
#pragma once

#include <cstdint>

namespace wortfix {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

struct Cell {
    std::uint8_t character = ' ';   // code page 437
    std::uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr int AttributeForeground(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int AttributeBackground(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline constexpr bool AttributeBlinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

// Foreground 0-31 (16-31 blink), background 0-15 (only the low three bits count).
inline constexpr std::uint8_t MakeAttribute(int foreground, int background)
{
    return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | (foreground >= 16 ? 0x80 : 0));
}

}  // namespace wortfix
