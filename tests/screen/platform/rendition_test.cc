// Attribute bytes as terminals of each colour depth show them, and the choice
// of direct colour.
#include "screen/platform/rendition.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(Rendition, MapsAttributesForEveryColourDepth)
{
    using D = ColourDepth;
    const struct {
        std::uint8_t attribute;
        ColourDepth depth;
        Rendition expected;  // foreground, background, bold, blink, reverse
    } cases[] = {
        {0x1E, D::Sixteen, {14, 1, false, false, false}},
        {0x1E, D::Direct, {14, 1, false, false, false}},
        {0x1E, D::Eight, {6, 1, true, false, false}},     // yellow: bold brown
        {0x1E, D::Monochrome, {7, 0, true, false, true}},
        {0xDF, D::Sixteen, {15, 5, false, true, false}},  // blinking bright white on magenta
        {0xDF, D::Eight, {7, 5, true, true, false}},
        {0x8E, D::Direct, {14, 0, false, true, false}},
        {0x07, D::Monochrome, {7, 0, false, false, false}},
        {0x08, D::Eight, {0, 0, true, false, false}},     // the shadow: dark grey is bold black
        {0x70, D::Monochrome, {7, 0, false, false, true}},
        {0x70, D::Sixteen, {0, 7, false, false, false}},
    };
    for (const auto& c : cases) {
        const Rendition r = RenditionOf(c.attribute, c.depth);
        EXPECT_EQ(r, c.expected) << "attribute " << std::hex << int{c.attribute} << " depth " << static_cast<int>(c.depth)
                                 << ": " << std::dec << r.foreground << "/" << r.background << " bold " << r.bold
                                 << " blink " << r.blink << " reverse " << r.reverse;
    }
}

TEST(Rendition, BorderKeepsBrightColoursWhereTheTerminalHasThem)
{
    EXPECT_EQ(BorderRendition(9, ColourDepth::Sixteen), (Rendition{7, 9, false, false, false}));
    EXPECT_EQ(BorderRendition(9, ColourDepth::Eight), (Rendition{7, 1, false, false, false}));
    EXPECT_EQ(BorderRendition(7, ColourDepth::Monochrome), (Rendition{7, 0, false, false, true}));
    EXPECT_EQ(BorderRendition(0, ColourDepth::Monochrome), (Rendition{7, 0, false, false, false}));
}

TEST(Rendition, VgaValuesAndPaletteIndexes)
{
    EXPECT_EQ(VgaRgb(6), 0xAA5500);  // brown, not dark yellow
    EXPECT_EQ(VgaRgb(14), 0xFFFF55);
    EXPECT_EQ(VgaRgb(7), 0xAAAAAA);
    EXPECT_EQ(AnsiIndex(1), 4);   // blue
    EXPECT_EQ(AnsiIndex(6), 3);   // brown is ANSI yellow
    EXPECT_EQ(AnsiIndex(12), 9);  // light red
}

TEST(ColourDepthChoice, TakesDirectColourWhereTheTerminalSaysSoOrTheSettingAsks)
{
    using S = ColourSetting;
    using D = ColourDepth;
    const struct {
        S setting;
        const char* colorterm;
        int colours;
        bool rgb_flag;
        ColourDepth expected;
    } cases[] = {
        {S::Automatic, "", 256, false, D::Sixteen},
        {S::Automatic, "truecolor", 256, false, D::Direct},
        {S::Automatic, "24bit", 256, false, D::Direct},
        {S::Automatic, "TrueColor", 16, false, D::Direct},
        {S::Automatic, "yes", 256, false, D::Sixteen},
        {S::Automatic, "", 256, true, D::Direct},          // the RGB flag of the description
        {S::Automatic, "", 0x1000000, false, D::Direct},   // a direct-colour description
        {S::Terminal, "truecolor", 256, true, D::Sixteen},
        {S::Vga, "", 256, false, D::Direct},
        {S::Automatic, "truecolor", 8, false, D::Eight},   // too few colours for the sixteen
        {S::Vga, "truecolor", 8, false, D::Eight},
        {S::Automatic, "truecolor", -1, false, D::Monochrome},
    };
    for (const auto& c : cases) {
        const ColourInputs inputs{c.setting, c.colorterm, c.colours, c.rgb_flag};
        EXPECT_EQ(ChooseColourDepth(inputs), c.expected)
            << "setting " << static_cast<int>(c.setting) << ", COLORTERM \"" << c.colorterm << "\", colors "
            << c.colours << (c.rgb_flag ? ", RGB" : "");
    }
}

}  // namespace
}  // namespace wortfix
