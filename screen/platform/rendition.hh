// How an attribute byte shows on a terminal of a given colour depth, and the
// choice of that depth: a pure mapping, without any terminal at hand.
#pragma once

#include <cstdint>
#include <string_view>

namespace wortfix {

enum class ColourDepth {
    Monochrome,  // no colours: reverse video for a background, bold for bright
    Eight,       // eight colours: bright foregrounds as bold, bright backgrounds dark
    Sixteen,     // the terminal's sixteen palette colours
    Direct,      // RGB values: the exact VGA colours
};

// WORTFIX_COLOURS: "vga" asks for the VGA colours even where the terminal
// does not say it can show them, "terminal" keeps its palette.
enum class ColourSetting { Automatic, Vga, Terminal };

struct ColourInputs {
    ColourSetting setting = ColourSetting::Automatic;
    std::string_view colorterm;        // COLORTERM
    int terminfo_colours = 0;          // the colors number, 0 or less for none
    bool terminfo_direct = false;      // the RGB flag of the description
};

// Direct colour where the terminal has sixteen colours or more and says it
// takes RGB values (COLORTERM truecolor or 24bit, the RGB flag, or 2^24
// colours), or where the setting asks for it; else as many as it has.
ColourDepth ChooseColourDepth(const ColourInputs& inputs);

// Colours are DOS colour numbers 0-15, as in the attribute byte.
struct Rendition {
    int foreground = 7;
    int background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Rendition&, const Rendition&) = default;
};

Rendition RenditionOf(std::uint8_t attribute, ColourDepth depth);

// A blank of the border colour 0-15 outside the 80x25 picture. Bright
// border colours show as such where the terminal has sixteen colours.
Rendition BorderRendition(int colour, ColourDepth depth);

// The exact VGA text-mode colour of a DOS colour number, 0xRRGGBB.
int VgaRgb(int dos_colour);

// The ANSI palette index (0 black, 1 red, ... 7 white, 8-15 bright) of a DOS
// colour number.
int AnsiIndex(int dos_colour);

}  // namespace wortfix
