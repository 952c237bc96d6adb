/*
 * Pins down how ChooseColourMode settles a display's mode string, "F" or "M", from the start
 * arguments, the adapter name and RestartFlag, and that the scheme stored with it is the one
 * SchemeFor gives for that mode.
 */
#include "screen/colour_scheme.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

TEST(ColourMode, FirstStartTakesTheFirstNonBlankArgumentCharacterElseTheAdapter)
{
    const struct {
        std::string arguments;
        std::string adapter;
        std::string mode;
    } cases[] = {
        {"f", "EGA ", "F"},  {"  F", "MONO", "F"}, {"m", "VGA ", "M"},    {" Monochrom", "VGA ", "M"},
        {"", "VGA ", "F"},   {"", "EGA ", "M"},    {"x", "VGA ", "F"},    {"x", "CGA ", "M"},
        {"   ", "MCGA", "M"}, {"\tm", "VGA ", "M"},
    };
    // An unknown letter counts like no argument: "x" gives F on "VGA " and M on "CGA ". The tab in
    // "\tm" is skipped as a blank, otherwise the adapter would decide and give F.
    for (const auto& c : cases) {
        DisplayMode display;
        display.AdapterName = c.adapter;
        ChooseColourMode(display, c.arguments);
        EXPECT_EQ(display.ColourMode, c.mode) << "'" << c.arguments << "' on " << c.adapter;
        EXPECT_EQ(display.scheme, SchemeFor(c.mode == "F"));
    }
}

TEST(ColourMode, RestartKeepsTheModeThatWasSetAndIgnoresTheArguments)
{
    DisplayMode display;
    display.AdapterName = AdapterNameOf(DetectAdapter());
    EXPECT_EQ(display.AdapterName, "VGA ");
    ChooseColourMode(display, "F");
    const ColourScheme fresh_colour = display.scheme;

    display.ColourMode = std::string("M");
    display.RestartFlag = 1;
    ChooseColourMode(display, "F");
    EXPECT_EQ(display.ColourMode, "M");
    EXPECT_EQ(display.scheme.titleFg, 0);
    EXPECT_EQ(display.scheme.msgFg, 15);

    // RestartFlag is still 1, so the F set here outlasts the argument "m" and the scheme is
    // derived from it again.
    display.ColourMode = std::string("F");
    ChooseColourMode(display, "m");
    EXPECT_EQ(display.scheme, fresh_colour);
}

TEST(ColourMode, SchemesHoldTheNamedColours)
{
    const ColourScheme colour = SchemeFor(true);
    EXPECT_EQ(colour, (ColourScheme{14, 5, 15, 4, 14, 11, 14, 11, 14, 7, 0, 7, 1, 7, 1, 7, 4, 1}));
    // 11 & 7 is 3, because the mask drops the bit worth 8.
    EXPECT_EQ(colour.panelBg & 7, 3);  // shows as cyan
    const ColourScheme mono = SchemeFor(false);
    EXPECT_EQ(mono, (ColourScheme{0, 7, 15, 0, 0, 7, 0, 7, 15, 7, 7, 0, 0, 7, 0, 7, 15, 7}));
}

}  // namespace
}  // namespace wortfix
