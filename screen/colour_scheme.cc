#include "screen/colour_scheme.hh"

#include <cctype>

namespace wortfix {

AdapterCode DetectAdapter() { return AdapterCode::Vga; }

std::string AdapterNameOf(AdapterCode code)
{
    switch (code) {
    case AdapterCode::Mono: return "MONO";
    case AdapterCode::Cga: return "CGA ";
    case AdapterCode::Ega: return "EGA ";
    case AdapterCode::Mcga: return "MCGA";
    case AdapterCode::Vga: return "VGA ";
    }
    return "MONO";
}

ColourScheme SchemeFor(bool colour)
{
    if (colour)
        return ColourScheme{14, 5, 15, 4, 14, 11, 14, 11, 14, 7, 0, 7, 1, 7, 1, 7, 4, 1};
    return ColourScheme{0, 7, 15, 0, 0, 7, 0, 7, 15, 7, 7, 0, 0, 7, 0, 7, 15, 7};
}

void ApplyColourScheme(DisplayMode& display) { display.scheme = SchemeFor(display.Colour()); }

void ChooseColourMode(DisplayMode& display, std::string_view arguments)
{
    if (display.RestartFlag == 0) {
        const auto first = arguments.find_first_not_of(" \t");
        display.ColourMode.clear();
        if (first != std::string_view::npos)
            display.ColourMode += static_cast<char>(std::toupper(static_cast<unsigned char>(arguments[first])));
    }
    if (display.ColourMode != "F" && display.ColourMode != "M")
        display.ColourMode.assign(1, display.AdapterName == "VGA " ? 'F' : 'M');
    ApplyColourScheme(display);
}

}  // namespace wortfix
