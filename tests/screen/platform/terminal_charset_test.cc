// What each CP437 character becomes in the terminal's character set: itself,
// a line-drawing character of the alternate set, or one ASCII character.
#include "screen/platform/terminal_charset.hh"

#include <gtest/gtest.h>

#include "base/codepage.hh"

namespace wortfix {
namespace {

constexpr char XtermLines[] = "`afgijklmnopqrstuvwxyz{|}~";
constexpr char ConsoleLines[] = "+,-.0`afghijklmnopqrstuvwxyz{|}~";

GlyphRepertoire Repertoire(TerminalCharset charset, std::u32string_view missing, const char* lines)
{
    return {charset, missing, lines, charset == TerminalCharset::Utf8};
}

struct GlyphCase {
    const char* name;
    GlyphRepertoire repertoire;
    const char* character;  // UTF-8 of a CP437 character
    std::string bytes;
    bool alternate;
};

void PrintTo(const GlyphCase& c, std::ostream* out) { *out << c.name; }

class Glyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, OneCellEach)
{
    const GlyphCase& c = GetParam();
    const std::string code = Cp437(c.character);
    ASSERT_EQ(code.size(), 1u);
    const Glyph glyph = GlyphOf(static_cast<std::uint8_t>(code[0]), c.repertoire);
    EXPECT_EQ(glyph.bytes, c.bytes);
    EXPECT_EQ(glyph.alternate, c.alternate);
}

const GlyphRepertoire Utf8Xterm = Repertoire(TerminalCharset::Utf8, U"", XtermLines);
const GlyphRepertoire Console = Repertoire(TerminalCharset::Utf8, LinuxConsoleMissingGlyphs, ConsoleLines);
const GlyphRepertoire Console8Bit = Repertoire(TerminalCharset::Latin1, LinuxConsoleMissingGlyphs, ConsoleLines);
const GlyphRepertoire Latin1 = Repertoire(TerminalCharset::Latin1, U"", XtermLines);
const GlyphRepertoire Latin9 = Repertoire(TerminalCharset::Latin9, U"", XtermLines);
const GlyphRepertoire Ascii = Repertoire(TerminalCharset::Ascii, U"", XtermLines);
const GlyphRepertoire NoLines = Repertoire(TerminalCharset::Latin1, U"", "");

INSTANTIATE_TEST_SUITE_P(
    Repertoires, Glyphs,
    testing::Values(GlyphCase{"Utf8DoubleLine", Utf8Xterm, "═", "═", false},
                    GlyphCase{"Utf8Shade", Utf8Xterm, "▓", "▓", false},
                    GlyphCase{"ConsoleDoubleCorner", Console, "╔", "╔", false},
                    GlyphCase{"ConsoleMixedCrossing", Console, "╪", "╪", false},
                    GlyphCase{"ConsoleDarkShadeIsMedium", Console, "▓", "▒", false},
                    GlyphCase{"ConsoleLightShade", Console, "░", "░", false},
                    GlyphCase{"ConsoleBlockFromItsFont", Console, "█", "█", false},
                    GlyphCase{"ConsoleUpperHalfIsBlock", Console, "▀", "█", false},
                    GlyphCase{"ConsoleLeftHalfIsBlock", Console, "▌", "█", false},
                    GlyphCase{"ConsoleKeepsLatin1", Console, "ß", "ß", false},
                    GlyphCase{"ConsoleGreekPi", Console, "π", "π", false},
                    GlyphCase{"ConsoleGreekAsAscii", Console, "α", "a", false},
                    GlyphCase{"ConsoleBulletOperatorAsMiddleDot", Console, "∙", "·", false},
                    GlyphCase{"ConsoleDiamond", Console, "♦", "♦", false},
                    GlyphCase{"ConsoleArrow", Console, "→", "→", false},
                    GlyphCase{"ConsoleHeartAsAscii", Console, "♥", "*", false},
                    GlyphCase{"Console8BitDoubleLineThroughAlternateSet", Console8Bit, "╔", "l", true},
                    GlyphCase{"Console8BitDarkShadeThroughAlternateSet", Console8Bit, "▓", "a", true},
                    GlyphCase{"Latin1Umlaut", Latin1, "ä", "\xE4", false},
                    GlyphCase{"Latin1SharpS", Latin1, "ß", "\xDF", false},
                    GlyphCase{"Latin1Half", Latin1, "½", "\xBD", false},
                    GlyphCase{"Latin1DoubleLineThroughAlternateSet", Latin1, "═", "q", true},
                    GlyphCase{"Latin1MixedCorner", Latin1, "╒", "l", true},
                    GlyphCase{"Latin1BlockAsShade", Latin1, "█", "a", true},
                    GlyphCase{"Latin1HalfBlockAsAscii", Latin1, "▀", "#", false},
                    GlyphCase{"Latin9HasNoHalf", Latin9, "½", "?", false},
                    GlyphCase{"Latin9Umlaut", Latin9, "Ö", "\xD6", false},
                    GlyphCase{"AsciiUmlautIsBaseLetter", Ascii, "ü", "u", false},
                    GlyphCase{"AsciiSharpS", Ascii, "ß", "s", false},
                    GlyphCase{"AsciiDegreeThroughAlternateSet", Ascii, "°", "f", true},
                    GlyphCase{"AsciiPlainLetter", Ascii, "Q", "Q", false},
                    GlyphCase{"WithoutAlternateSetLinesAsAscii", NoLines, "║", "|", false},
                    GlyphCase{"WithoutAlternateSetCorner", NoLines, "╝", "+", false},
                    GlyphCase{"WithoutAlternateSetShade", NoLines, "▓", "#", false}),
    [](const testing::TestParamInfo<GlyphCase>& test) { return test.param.name; });

// In UTF-8 the Linux console shows every frame of CP437 (B3-DA: single,
// double and mixed) as itself, and every glyph its fonts have; only the
// missing ones take stand-ins.
TEST(TerminalCharset, TheLinuxConsoleInUtf8ShowsEveryGlyphItsFontsHave)
{
    for (int code = 0xB3; code <= 0xDA; ++code) {
        const char32_t frame = Cp437ToUnicode(static_cast<std::uint8_t>(code));
        std::string utf8;
        AppendUtf8(utf8, frame);
        EXPECT_EQ(GlyphOf(static_cast<std::uint8_t>(code), Console).bytes, utf8) << "code " << code;
    }
    for (int code = 1; code < 256; ++code) {
        const char32_t character = Cp437ToUnicode(static_cast<std::uint8_t>(code));
        std::string utf8;
        AppendUtf8(utf8, character);
        const bool missing = LinuxConsoleMissingGlyphs.find(character) != std::u32string_view::npos;
        EXPECT_EQ(GlyphOf(static_cast<std::uint8_t>(code), Console).bytes == utf8, !missing) << "code " << code;
    }
}

TEST(TerminalCharset, EveryCp437CodeIsOneCellInEveryCharset)
{
    for (const GlyphRepertoire& repertoire : {Console, Console8Bit, Latin1, Latin9, Ascii, NoLines})
        for (int code = 0; code < 256; ++code) {
            const Glyph glyph = GlyphOf(static_cast<std::uint8_t>(code), repertoire);
            if (repertoire.charset == TerminalCharset::Utf8) {
                const auto decoded = DecodeUtf8(glyph.bytes);
                ASSERT_TRUE(decoded && decoded->length == glyph.bytes.size()) << code;
            } else {
                ASSERT_EQ(glyph.bytes.size(), 1u) << code;
                const auto byte = static_cast<unsigned char>(glyph.bytes[0]);
                EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || (byte >= 0xA0 && repertoire.charset != TerminalCharset::Ascii))
                    << "code " << code << " gives byte " << int(byte);
            }
        }
}

TEST(TerminalCharset, FromTheLocale)
{
    const struct {
        const char* codeset;
        TerminalCharset charset;
    } cases[] = {
        {"UTF-8", TerminalCharset::Utf8},        {"utf8", TerminalCharset::Utf8},
        {"ANSI_X3.4-1968", TerminalCharset::Utf8},  // the C locale
        {"ISO-8859-1", TerminalCharset::Latin1}, {"ISO-8859-15", TerminalCharset::Latin9},
        {"KOI8-R", TerminalCharset::Ascii},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetOfCodeset(c.codeset), c.charset) << c.codeset;
    EXPECT_EQ(CharsetOfLocaleName("de_DE.ISO-8859-1"), TerminalCharset::Latin1);
    EXPECT_EQ(CharsetOfLocaleName("de_DE@euro"), TerminalCharset::Latin9);
    EXPECT_EQ(CharsetOfLocaleName("xx_XX.UTF-8"), TerminalCharset::Utf8);
    EXPECT_EQ(CharsetOfLocaleName("de_DE"), std::nullopt);
}

TEST(TerminalCharset, MessagesAndTypedBytes)
{
    EXPECT_EQ(EncodeText("80×24, vergrößern", TerminalCharset::Latin1), "80\xD7" "24, vergr\xF6\xDF" "ern");
    EXPECT_EQ(EncodeText("80×24, vergrößern", TerminalCharset::Ascii), "80x24, vergrosern");
    EXPECT_EQ(DecodeEightBit(0xE4, TerminalCharset::Latin1), U'ä');
    EXPECT_EQ(DecodeEightBit(0xA4, TerminalCharset::Latin9), U'€');
    EXPECT_EQ(DecodeEightBit(0xE4, TerminalCharset::Utf8), std::nullopt);
}

}  // namespace
}  // namespace wortfix
