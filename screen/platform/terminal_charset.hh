// The character set the terminal is written in (UTF-8, Latin-1, Latin-9 or
// plain ASCII), chosen from the locale or WORTFIX_CHARSET, and what each
// CP437 character becomes in it: its own code, a line-drawing character of
// the terminal's alternate set, or its nearest ASCII form, always one cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

enum class TerminalCharset { Utf8, Latin1, Latin9, Ascii };

// The locale's character set (nl_langinfo(CODESET)). The C/POSIX locale's
// ASCII counts as UTF-8, as the terminal behind it almost always is; an
// 8-bit set other than Latin-1/9 is written as ASCII, which it contains.
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// The character set a locale name implies ("de_DE.ISO-8859-1",
// "de_DE@euro"), for a locale the system lacks; nothing where the name does
// not say (the caller then takes UTF-8).
std::optional<TerminalCharset> CharsetOfLocaleName(std::string_view name);

// The CP437 glyphs the Linux console's fonts lack: console-setup's Lat15,
// Uni2 and Uni3, in every size, have all the others, every single, double
// and mixed frame among them.
inline constexpr std::u32string_view LinuxConsoleMissingGlyphs =
    U"☺☻♥♣♠◘○◙♂♀♪♫☼►◄↕▬↨∟↔⌂₧⌐▓▄▌▐▀αΓΣστΦΘΩδ∞φε∩≡⌠⌡∙√ⁿ";

// What the terminal can show beyond its character set.
struct GlyphRepertoire {
    TerminalCharset charset = TerminalCharset::Utf8;
    // The CP437 glyphs a UTF-8 terminal's font lacks; they take stand-ins
    // (a shade or block of the alternate set, else an ASCII form). None for
    // xterm and kin, tmux, screen; LinuxConsoleMissingGlyphs for the console.
    std::u32string_view missing_glyphs;
    // The VT100 line-drawing characters the terminal has ("qxlkmj..." as in
    // acsc), empty when it has no alternate set.
    std::string line_drawing;
    // The line-drawing characters are written as their Unicode glyphs
    // instead of through the alternate set (UTF-8 terminals).
    bool line_drawing_as_unicode = false;
};

struct Glyph {
    std::string bytes;       // in the terminal's character set, or the alternate set's key
    bool alternate = false;  // between smacs and rmacs
};

// The glyph of a CP437 code in the repertoire.
Glyph GlyphOf(std::uint8_t code, const GlyphRepertoire& repertoire);

// All 256 at once, for the painter.
std::array<Glyph, 256> GlyphTable(const GlyphRepertoire& repertoire);

// The glyph of a VT100 line-drawing key ("q" is a horizontal line), as a
// UTF-8 terminal shows it.
char32_t LineDrawingGlyph(char key);

// A message in the terminal's character set, characters it lacks by their
// nearest ASCII form; the text is UTF-8.
std::string EncodeText(std::string_view utf8, TerminalCharset charset);

// The character of one byte 0xA0-0xFF typed in an 8-bit character set;
// nothing for UTF-8 and ASCII.
std::optional<char32_t> DecodeEightBit(std::uint8_t byte, TerminalCharset charset);

}  // namespace wortfix
