/*
 * Maps an attribute byte or a border colour to what a terminal can show. ChooseColourDepth picks
 * the depth, by which RenditionOf and BorderRendition trade colours for bold or reverse. Their
 * results stay in DOS colour numbers, which VgaRgb and AnsiIndex turn into RGB values or palette
 * indexes.
 */
#include "screen/platform/rendition.hh"

#include <string>

#include "screen/cell.hh"

namespace wortfix {
namespace {

constexpr int VgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

bool SaysDirect(std::string_view colorterm)
{
    std::string folded;
    for (const char c : colorterm) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return folded == "truecolor" || folded == "24bit";
}

}  // namespace

ColourDepth ChooseColourDepth(const ColourInputs& inputs)
{
    // The colour count is tested before the setting, so Vga cannot lift a terminal of fewer than
    // sixteen colours to Direct.
    if (inputs.terminfo_colours < 8) return ColourDepth::Monochrome;
    if (inputs.terminfo_colours < 16) return ColourDepth::Eight;
    if (inputs.setting == ColourSetting::Terminal) return ColourDepth::Sixteen;
    if (inputs.setting == ColourSetting::Vga) return ColourDepth::Direct;
    const bool direct = SaysDirect(inputs.colorterm) || inputs.terminfo_direct || inputs.terminfo_colours >= 0x1000000;
    return direct ? ColourDepth::Direct : ColourDepth::Sixteen;
}

Rendition RenditionOf(std::uint8_t attribute, ColourDepth depth)
{
    Rendition rendition;
    rendition.foreground = AttributeForeground(attribute);
    rendition.background = AttributeBackground(attribute);
    rendition.blink = AttributeBlinks(attribute);
    switch (depth) {
    case ColourDepth::Sixteen:
    case ColourDepth::Direct: break;
    case ColourDepth::Eight:
        rendition.bold = (rendition.foreground & 8) != 0;
        rendition.foreground &= 7;
        break;
    case ColourDepth::Monochrome:
        rendition.bold = (rendition.foreground & 8) != 0;
        rendition.reverse = rendition.background != 0;
        // Fixed colours leave only the flags to tell renditions apart: 15 on 1 becomes 7 on 0,
        // bold and reverse.
        rendition.foreground = 7;
        rendition.background = 0;
        break;
    }
    return rendition;
}

Rendition BorderRendition(int colour, ColourDepth depth)
{
    Rendition rendition;
    rendition.foreground = 7;
    rendition.background = colour & 15;
    if (depth == ColourDepth::Eight) rendition.background &= 7;
    if (depth == ColourDepth::Monochrome) {
        rendition.reverse = rendition.background != 0;
        rendition.background = 0;
    }
    return rendition;
}

int VgaRgb(int dos_colour) { return VgaColours[dos_colour & 15]; }

int AnsiIndex(int dos_colour)
{
    // DOS has blue in bit 0 and red in bit 2, ANSI the other way round: 1 gives 4, and 12 gives 1
    // + 8 = 9.
    static constexpr int Base[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Base[dos_colour & 7] + ((dos_colour & 8) ? 8 : 0);
}

}  // namespace wortfix
