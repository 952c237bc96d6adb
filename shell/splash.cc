#include "shell/splash.hh"

#include <array>

#include "base/codepage.hh"
#include "screen/layout.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

const Layout WaitBoxTexts{"Wartefenster", {
    {12, 24, " ╔═══════════════════════════╗ "},
    {13, 24, " ║    *** Bitte warten ***   ║ "},
    {14, 24, " ╚═══════════════════════════╝ "},
}};

constexpr WindowDescription NoticeWindow{
    .top = 6, .left = 25, .height = 11, .width = 30, .frame = 0,
    .attribute = ModeAttribute(0x5F, 0x70), .shadow = 4, .explode = true};

const Layout NoticeFrameTexts{"Startnotiz", {
    {7, 28, "┌──────────────────────┐"},
    {15, 28, "└──────────────────────┘"},
}};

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
    Screen& screen = program.TextScreen();
    screen.SetColour(0, 7);
    screen.ClearScreen();
    PrintTexts(screen, WaitBoxTexts);
}

void ShowNotice(Program& program)
{
    Screen& screen = program.TextScreen();
    program.windows.OpenWindow(NoticeWindow, program.shell.ColourModeOn());

    const ColourScheme& colours = program.shell.Colours();
    screen.SetColour(colours.winFg, colours.winBg);
    PrintTexts(screen, NoticeFrameTexts);
    for (std::size_t i = 0; i < NoticeLines.size(); ++i) {
        screen.Locate(8 + static_cast<int>(i), 28);
        std::string line(1, '\xB3');
        line += Centred(Cp437(NoticeLines[i]), 22);
        line += '\xB3';
        screen.PrintText(line);
    }

    ShowMessage(program, "Bitte betätigen Sie eine beliebige Taste");
    WaitKey(program);
    program.windows.CloseWindow();
}

}  // namespace wortfix
