// Code page 437 <-> Unicode. Source texts are UTF-8; the screen model and all
// files hold CP437 bytes, so texts are converted once, here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

// The Unicode glyph of a CP437 code; code 0 maps to a blank, codes 1-31 and
// 127 to their graphic glyphs (smileys, arrows, house).
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a Unicode character, or nothing when CP437 has none.
// Both the graphic glyphs and the ASCII controls map to codes 1-31.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Converts a UTF-8 literal of the program's own texts. Throws std::logic_error
// on a character with no CP437 code: that is a fault in the source.
std::string Cp437(std::string_view utf8);

// Converts UTF-8 from outside; nothing when a character has no CP437 code or
// the text is not valid UTF-8.
std::optional<std::string> Utf8ToCp437(std::string_view utf8);

std::string Cp437ToUtf8(std::string_view cp437);

// Decodes one UTF-8 sequence at the start of text. Returns the character and
// the number of bytes taken, or nothing for an invalid or incomplete sequence.
struct DecodedCharacter {
    char32_t character;
    std::size_t length;
};
std::optional<DecodedCharacter> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t character);

}  // namespace wortfix
