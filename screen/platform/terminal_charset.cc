#include "screen/platform/terminal_charset.hh"

#include "base/codepage.hh"

namespace wortfix {
namespace {

std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text)
        if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return folded;
}

// Where Latin-9 differs from Latin-1: the byte and its character.
constexpr std::pair<std::uint8_t, char32_t> Latin9Changes[] = {
    {0xA4, U'€'}, {0xA6, U'Š'}, {0xA8, U'š'}, {0xB4, U'Ž'}, {0xB8, U'ž'}, {0xBC, U'Œ'}, {0xBD, U'œ'}, {0xBE, U'Ÿ'},
};

// The byte of a character in the 8-bit set, or nothing.
std::optional<std::uint8_t> EightBitOf(char32_t character, TerminalCharset charset)
{
    if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
    if (charset == TerminalCharset::Ascii) return std::nullopt;
    if (charset == TerminalCharset::Latin9) {
        for (const auto& [byte, changed] : Latin9Changes) {
            if (changed == character) return byte;
            if (byte == character) return std::nullopt;  // a Latin-1 character Latin-9 gave up
        }
    }
    if (character >= 0xA0 && character <= 0xFF) return static_cast<std::uint8_t>(character);
    return std::nullopt;
}

// The VT100 line-drawing keys a character may take, best first: double and
// mixed lines fall back to single ones, shades and blocks to each other.
std::string_view LineDrawingKeys(char32_t character)
{
    switch (character) {
    case U'─': case U'═': return "q";
    case U'│': case U'║': return "x";
    case U'┌': case U'╔': case U'╒': case U'╓': return "l";
    case U'┐': case U'╗': case U'╕': case U'╖': return "k";
    case U'└': case U'╚': case U'╘': case U'╙': return "m";
    case U'┘': case U'╝': case U'╛': case U'╜': return "j";
    case U'├': case U'╠': case U'╞': case U'╟': return "t";
    case U'┤': case U'╣': case U'╡': case U'╢': return "u";
    case U'┬': case U'╦': case U'╤': case U'╥': return "w";
    case U'┴': case U'╩': case U'╧': case U'╨': return "v";
    case U'┼': case U'╬': case U'╪': case U'╫': return "n";
    case U'░': case U'▒': case U'▓': return "a";
    case U'█': return "0a";
    case U'▀': case U'▄': case U'▌': case U'▐': return "0";
    case U'♦': return "`";
    case U'°': return "f";
    case U'±': return "g";
    case U'≤': return "y";
    case U'≥': return "z";
    case U'π': return "{";
    case U'£': return "}";
    case U'·': case U'∙': return "~";
    case U'→': return "+";
    case U'←': return ",";
    case U'↑': return "-";
    case U'↓': return ".";
    default: return {};
    }
}

// The nearest ASCII form of every non-ASCII CP437 glyph, as pairs.
constexpr std::u32string_view AsciiForms =
    U"ÇCüuéeâaäaàaåaçcêeëeèeïiîiìiÄAÅAÉEæaÆAôoöoòoûuùuÿyÖOÜU¢c£L¥Y₧Pƒf"
    U"áaíióoúuñnÑNªaºo¿?⌐-¬-½?¼?¡!«<»>"
    U"░#▒#▓#█#▄#▌#▐#▀#"
    U"─-═=│|║|"
    U"αaßsΓGπnΣSσoµuτtΦOΘOΩOδdεe∞8φo∩n≡=±+≥>≤<⌠(⌡)÷/≈~°o∙.·.√v\u207Fn²2■#\u00A0 "
    U"☺o☻o♥*♦*♣*♠*•*◘*○o◙o♂*♀*♪*♫*☼*►>◄<↕|‼!¶P§S▬-↨|↑^↓v→>←<∟L↔-▲^▼v⌂^€E×x";

char AsciiForm(char32_t character)
{
    if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
    for (std::size_t i = 0; i + 1 < AsciiForms.size(); i += 2)
        if (AsciiForms[i] == character) return static_cast<char>(AsciiForms[i + 1]);
    // The remaining box-drawing characters are corners and crossings.
    if (character >= 0x2500 && character <= 0x257F) return '+';
    return '?';
}

std::string Encoded(char32_t character, TerminalCharset charset)
{
    std::string out;
    if (charset == TerminalCharset::Utf8) AppendUtf8(out, character);
    else out += static_cast<char>(*EightBitOf(character, charset));
    return out;
}

}  // namespace

TerminalCharset CharsetOfCodeset(std::string_view codeset)
{
    const std::string folded = Folded(codeset);
    if (folded == "ISO88591" || folded == "LATIN1") return TerminalCharset::Latin1;
    if (folded == "ISO885915" || folded == "LATIN9") return TerminalCharset::Latin9;
    if (folded == "UTF8" || folded == "ANSIX3.41968" || folded == "ASCII" || folded == "USASCII" || folded.empty())
        return TerminalCharset::Utf8;
    return TerminalCharset::Ascii;
}

std::optional<TerminalCharset> CharsetOfLocaleName(std::string_view name)
{
    const std::size_t dot = name.find('.');
    const std::size_t at = name.find('@');
    if (dot != std::string_view::npos && (at == std::string_view::npos || dot < at)) {
        const std::string_view codeset = name.substr(dot + 1, at == std::string_view::npos ? at : at - dot - 1);
        return CharsetOfCodeset(codeset);
    }
    if (at != std::string_view::npos && name.substr(at) == "@euro") return TerminalCharset::Latin9;
    return std::nullopt;
}

char32_t LineDrawingGlyph(char key)
{
    switch (key) {
    case 'q': return U'─';
    case 'x': return U'│';
    case 'l': return U'┌';
    case 'k': return U'┐';
    case 'm': return U'└';
    case 'j': return U'┘';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'w': return U'┬';
    case 'v': return U'┴';
    case 'n': return U'┼';
    case 'a': return U'▒';
    case '0': return U'█';
    case '`': return U'◆';
    case 'f': return U'°';
    case 'g': return U'±';
    case 'y': return U'≤';
    case 'z': return U'≥';
    case '{': return U'π';
    case '}': return U'£';
    case '~': return U'·';
    case '+': return U'→';
    case ',': return U'←';
    case '-': return U'↑';
    case '.': return U'↓';
    default: return U' ';
    }
}

Glyph GlyphOf(std::uint8_t code, const GlyphRepertoire& repertoire)
{
    const char32_t character = code == 0 ? U' ' : Cp437ToUnicode(code);
    const TerminalCharset charset = repertoire.charset;
    if (charset == TerminalCharset::Utf8 && repertoire.missing_glyphs.find(character) == std::u32string_view::npos)
        return {Encoded(character, charset), false};
    // A UTF-8 terminal whose font lacks the glyph still has Latin-1.
    const TerminalCharset own = charset == TerminalCharset::Utf8 ? TerminalCharset::Latin1 : charset;
    if (EightBitOf(character, own)) return {Encoded(character, charset), false};
    for (const char key : LineDrawingKeys(character)) {
        if (repertoire.line_drawing.find(key) == std::string::npos) continue;
        // Through the alternate set only the VT100's own graphics (60-7E),
        // which every terminal and converter knows; block and arrows are
        // extensions of some.
        if (!repertoire.line_drawing_as_unicode && (key < 0x60 || key > 0x7E)) continue;
        if (repertoire.line_drawing_as_unicode) return {Encoded(LineDrawingGlyph(key), TerminalCharset::Utf8), false};
        return {std::string(1, key), true};
    }
    return {std::string(1, AsciiForm(character)), false};
}

std::array<Glyph, 256> GlyphTable(const GlyphRepertoire& repertoire)
{
    std::array<Glyph, 256> table;
    for (int code = 0; code < 256; ++code) table[static_cast<std::size_t>(code)] = GlyphOf(static_cast<std::uint8_t>(code), repertoire);
    return table;
}

std::string EncodeText(std::string_view utf8, TerminalCharset charset)
{
    std::string out;
    while (!utf8.empty()) {
        const auto decoded = DecodeUtf8(utf8);
        if (!decoded) {
            utf8.remove_prefix(1);
            continue;
        }
        utf8.remove_prefix(decoded->length);
        const char32_t character = decoded->character;
        if (charset == TerminalCharset::Utf8) AppendUtf8(out, character);
        else if (const auto byte = EightBitOf(character, charset)) out += static_cast<char>(*byte);
        else out += AsciiForm(character);
    }
    return out;
}

std::optional<char32_t> DecodeEightBit(std::uint8_t byte, TerminalCharset charset)
{
    if (byte < 0xA0 || charset == TerminalCharset::Utf8 || charset == TerminalCharset::Ascii) return std::nullopt;
    if (charset == TerminalCharset::Latin9)
        for (const auto& [changed_byte, character] : Latin9Changes)
            if (changed_byte == byte) return character;
    return static_cast<char32_t>(byte);
}

}  // namespace wortfix
