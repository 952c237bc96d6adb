#include "shell/splash.hh"

#include <array>

#include "base/codepage.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr std::array<const char*, 7> NoticeLines = {
    "WORTFIX 3.1",
    "Deutsches Lexikon",
    "mit Erläuterungen",
    "",
    "Wortdaten aus dem",
    "OpenThesaurus-Projekt",
    "(LGPL-2.1 oder neuer)",
};

std::string Centred(const std::string& text, std::size_t width)
{
    const std::size_t left = (width - text.size()) / 2;
    std::string line(left, ' ');
    line += text;
    line.resize(width, ' ');
    return line;
}

}  // namespace

void ShowWaitBox(Program& program)
{
    Screen& screen = program.screen();
    screen.SetColour(0, 7);
    screen.ClearScreen();
    const std::array<std::string, 3> rows = {
        Cp437(" ╔═══════════════════════════╗ "),
        Cp437(" ║    *** Bitte warten ***   ║ "),
        Cp437(" ╚═══════════════════════════╝ "),
    };
    for (int i = 0; i < 3; ++i) {
        screen.Locate(12 + i, 24);
        screen.PrintText(rows[static_cast<std::size_t>(i)]);
    }
}

void ShowNotice(Program& program)
{
    Screen& screen = program.screen();
    const std::uint8_t attribute = program.shell.ColourModeOn() ? 0x5F : 0x70;
    program.windows.OpenWindow(6, 25, 11, 30, 0, attribute, attribute, 4, true, false);

    const ColourScheme& colours = program.shell.Colours();
    screen.SetColour(colours.winFg, colours.winBg);
    screen.Locate(7, 28);
    screen.PrintText(Cp437("┌──────────────────────┐"));
    for (std::size_t i = 0; i < NoticeLines.size(); ++i) {
        screen.Locate(8 + static_cast<int>(i), 28);
        std::string line(1, '\xB3');
        line += Centred(Cp437(NoticeLines[i]), 22);
        line += '\xB3';
        screen.PrintText(line);
    }
    screen.Locate(15, 28);
    screen.PrintText(Cp437("└──────────────────────┘"));

    ShowMessage(program, "Bitte betätigen Sie eine beliebige Taste");
    WaitKey(program);
    program.windows.CloseWindow();
}

}  // namespace wortfix
