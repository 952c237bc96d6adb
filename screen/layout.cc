/*
 * Layouts enter themselves into a shared catalogue as they are constructed, and the print helpers
 * draw them through the screen's cursor and current colours.
 */
#include "screen/layout.hh"

#include "base/codepage.hh"

namespace wortfix {
namespace {

std::vector<const Layout*>& Catalogue()
{
    // Built on first call, so layouts at namespace scope can register whatever order their files
    // initialise in.
    static std::vector<const Layout*> layouts;
    return layouts;
}

}  // namespace

Layout::Layout(std::string_view name, std::initializer_list<PlacedText> texts) : name_(name), texts_(texts)
{
    // Keeps only the address, so a layout must outlive every use of the catalogue.
    Catalogue().push_back(this);
}

const std::vector<const Layout*>& AllLayouts() { return Catalogue(); }

void PrintTexts(Screen& screen, const Layout& layout)
{
    for (const PlacedText& placed : layout.Texts()) {
        screen.Locate(placed.row, placed.column);
        screen.PrintText(Cp437(placed.text));
    }
}

void SetModeColour(Screen& screen, const ModeColours& colours, bool colour_mode)
{
    const ColourPair pair = colours.For(colour_mode);
    screen.SetColour(pair.foreground, pair.background);
}

}  // namespace wortfix
