// Fixed screen texts as data: a table of texts placed at row and column, the
// colour choice of one screen step for both modes, and the catalogue of every
// table the program holds (checked as a whole by the tests).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "screen/screen.hh"

namespace wortfix {

struct PlacedText {
    int row;
    int column;
    std::string_view text;  // UTF-8; converted to CP437 when printed
};

// A named table of placed texts. Defined at namespace scope beside the screen
// that prints it; constructing one enters it into AllLayouts().
class Layout {
public:
    Layout(std::string_view name, std::initializer_list<PlacedText> texts);
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::string_view Name() const { return name_; }
    std::span<const PlacedText> Texts() const { return texts_; }

private:
    std::string_view name_;
    std::vector<PlacedText> texts_;
};

const std::vector<const Layout*>& AllLayouts();

// Prints every text of the table at its place in the current colours.
void PrintTexts(Screen& screen, const Layout& layout);

struct ColourPair {
    int foreground;
    int background;
};

// The colours of one screen step: one pair for the colour mode, one for the
// monochrome mode.
struct ModeColours {
    ColourPair colour;
    ColourPair mono;

    ColourPair For(bool colour_mode) const { return colour_mode ? colour : mono; }
};

void SetModeColour(Screen& screen, const ModeColours& colours, bool colour_mode);

// An attribute byte for each mode; one value serves both.
struct ModeAttribute {
    constexpr ModeAttribute(std::uint8_t both) : colour(both), mono(both) {}
    constexpr ModeAttribute(std::uint8_t colour_attribute, std::uint8_t mono_attribute)
        : colour(colour_attribute), mono(mono_attribute)
    {
    }
    constexpr std::uint8_t For(bool colour_mode) const { return colour_mode ? colour : mono; }

    std::uint8_t colour;
    std::uint8_t mono;
};

}  // namespace wortfix
