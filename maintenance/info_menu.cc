/*
 * Offers a four-entry menu and turns the choice into the Feature to run next. The notes pager
 * keeps just the number of its top line and redraws the whole window from the shell's information
 * lines before each wait for a key, until Esc ends it. A change of scheme draws nothing here: it
 * leaves its wish in the display state and returns Feature::Restart.
 */
#include "maintenance/info_menu.hh"

#include <algorithm>
#include <array>
#include <string>

#include "base/codepage.hh"
#include "shell/key_input.hh"
#include "shell/menu_selector.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription NotesWindow{
    .top = 6, .left = 9, .height = 15, .width = 63, .frame = 11,
    .attribute = ModeAttribute(0x5E, 0x70), .shadow = 4, .explode = true, .sound = true};

// The notes are lines 250 to 321 of the information lines, 13 at a time.
constexpr int NotesFirst = 250;
constexpr int NotesLast = 321;
constexpr int NotesRows = 13;
constexpr int NotesTopRow = 7;
constexpr int NotesColumn = 11;

// The values count the entries of InfoEntries from 1, because the menu's result is cast to this
// type; reordering one list means reordering the other.
enum class InfoChoice { Notes = 1, Colour = 2, Monochrome = 3, End = 4 };

const std::array<std::string, 4> InfoEntries = {
    Cp437("          Hinweise  zum WORTFIX           "),
    Cp437("        Aktiviere VGA - Farbmonitor       "),
    Cp437("     Aktiviere CGA - Monochrommonitor     "),
    Cp437("          E N D E  und Hauptmenü          "),
};

std::string InfoLine(const ShellState& shell, int line)
{
    // The cast turns a negative line into a huge index, so one comparison covers both ends. Lines
    // beyond those loaded come out as empty rows.
    const auto index = static_cast<std::size_t>(line);
    return index < shell.InfoLines.size() ? shell.InfoLines[index] : std::string();
}

Feature ShowNotes(Program& program)
{
    Screen& screen = program.TextScreen();
    const ColourScheme& colours = program.shell.Colours();
    ShowMessage(program, "Mit Pfeiltasten/Maus = Blättern, ESC=ENDE");
    program.windows.OpenWindow(NotesWindow, program.shell.ColourModeOn());

    constexpr int LastTop = NotesLast - NotesRows + 1;
    int top = NotesFirst;
    for (;;) {
        screen.SetColour(colours.winFg, colours.winBg);
        for (int k = 0; k < NotesRows; ++k) {
            screen.Locate(NotesTopRow + k, NotesColumn);
            screen.PrintText(InfoLine(program.shell, top + k));
        }
        WaitKeyOrMouse(program);
        const KeyCode& key = program.shell.LastKey;
        if (key == Keys::Up) {
            if (top == NotesFirst) program.console.Tone(600, 2);
            else --top;
        } else if (key == Keys::Down) {
            if (top != LastTop) ++top;
        } else if (key == Keys::PageUp) {
            // A page at a time, and to either end, as a reader expects; at
            // the first page PgUp answers like Up.
            if (top == NotesFirst) program.console.Tone(600, 2);
            else top = std::max(top - NotesRows, NotesFirst);
        } else if (key == Keys::PageDown) {
            // From 250 the pages start at 263, 276, 289 and 302, then at 309 instead of 315, so
            // the last step overlaps the page before.
            top = std::min(top + NotesRows, LastTop);
        } else if (key == Keys::Home) {
            top = NotesFirst;
        } else if (key == Keys::End) {
            top = LastTop;
        } else if (key == Keys::Esc) {
            return Feature::MainMenu;
        }
    }
}

Feature RestartIn(Program& program, const char* colour_mode)
{
    program.shell.display.ColourMode = std::string(colour_mode);
    program.shell.display.RestartFlag = 1;
    return Feature::Restart;
}

}  // namespace

Feature InfoMenu(Program& program)
{
    const int choice = ChooseFromMenu(program, InfoEntries);
    DrawTitleLine(program);

    switch (static_cast<InfoChoice>(choice)) {
    case InfoChoice::Notes: return ShowNotes(program);
    case InfoChoice::Colour: return RestartIn(program, "F");
    case InfoChoice::Monochrome: return RestartIn(program, "M");
    case InfoChoice::End: break;
    }
    // Reached by the End entry and by a result outside 1 to 4, since the switch has no default.
    return Feature::MainMenu;
}

}  // namespace wortfix
