// The display adapter probe, the colour mode and the eighteen named colours
// every screen takes its colours from, for colour and for monochrome mode.
#pragma once

#include <string>
#include <string_view>

namespace wortfix {

struct ColourScheme {
    int winFg, winBg;
    int alertFg, alertBg;
    int panelFg, panelBg;
    int listFg, listBg;
    int msgFg, msgBg;
    int invFg, invBg;
    int titleFg, titleBg;
    int menuFg, menuBg;
    int fieldFg, fieldBg;

    friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

// Adapter codes: 0 monochrome, 1 CGA, 2 EGA, 3 MCGA, 4 VGA.
enum class AdapterCode { Mono = 0, Cga = 1, Ega = 2, Mcga = 3, Vga = 4 };

// A terminal has no video BIOS to probe; every terminal the program runs in
// can show colour, which is what a VGA stands for.
AdapterCode DetectAdapter();
std::string AdapterNameOf(AdapterCode code);  // "MONO", "CGA ", "EGA ", "MCGA", "VGA "

struct DisplayMode {
    std::string AdapterName;
    std::string ColourMode;  // "F" colour, any other value monochrome ("M")
    int RestartFlag = 0;
    ColourScheme scheme{};

    bool Colour() const { return ColourMode == "F"; }
};

// On the first start the mode comes from the first non-blank character of the
// arguments ("F"/"M", either case), failing that from the adapter; after a
// restart the mode that was set stays. Applies the scheme.
void ChooseColourMode(DisplayMode& display, std::string_view arguments);
void ApplyColourScheme(DisplayMode& display);
ColourScheme SchemeFor(bool colour);

}  // namespace wortfix
