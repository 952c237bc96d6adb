// Keys as the features see them in LastKey: one CP437 character, or a zero
// character followed by the keyboard scan code for an extended key.
#pragma once

#include <cstdint>
#include <string>

namespace wortfix {

using KeyCode = std::string;

inline KeyCode OrdinaryKey(std::uint8_t code) { return KeyCode(1, static_cast<char>(code)); }
inline KeyCode ExtendedKey(std::uint8_t scan_code) { return KeyCode{'\0', static_cast<char>(scan_code)}; }

namespace Keys {
inline const KeyCode Enter = OrdinaryKey(13);
inline const KeyCode Esc = OrdinaryKey(27);
inline const KeyCode Backspace = OrdinaryKey(8);
inline const KeyCode Tab = OrdinaryKey(9);
inline const KeyCode Up = ExtendedKey(72);
inline const KeyCode Down = ExtendedKey(80);
inline const KeyCode Left = ExtendedKey(75);
inline const KeyCode Right = ExtendedKey(77);
inline const KeyCode Home = ExtendedKey(71);
inline const KeyCode End = ExtendedKey(79);
inline const KeyCode PageUp = ExtendedKey(73);
inline const KeyCode PageDown = ExtendedKey(81);
inline const KeyCode Insert = ExtendedKey(82);
inline const KeyCode Delete = ExtendedKey(83);
// F1 is scan code 59, F10 is 68.
inline KeyCode F(int number) { return ExtendedKey(static_cast<std::uint8_t>(58 + number)); }
}  // namespace Keys

inline bool IsExtended(const KeyCode& key) { return key.size() == 2 && key[0] == '\0'; }

}  // namespace wortfix
