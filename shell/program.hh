// The program-wide state, owned by main and handed to every feature by
// reference: the devices and the shell's shared variables.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/version.hh"
#include "screen/colour_scheme.hh"
#include "screen/console.hh"
#include "screen/input_queue.hh"
#include "screen/key_code.hh"
#include "screen/mouse.hh"
#include "screen/window_stack.hh"

namespace wortfix {

struct DatabaseFiles;
struct SearchSession;

// The shared table of the menu selector; entries 1..MenuCount are used.
struct MenuTable {
    std::array<std::string, 21> MenuItems{};
    int MenuCount = 0;
    int MenuColumn = 0;
    int MenuChoice = 0;
};

// The form description of the field editor; fields 1..FieldCount are used.
struct FieldTable {
    static constexpr int MaxFields = 10;
    int FieldCount = 0;
    std::array<int, MaxFields + 1> FieldRow{};
    std::array<int, MaxFields + 1> FieldStart{};
    std::array<int, MaxFields + 1> FieldEnd{};
    std::array<std::string, MaxFields + 1> FieldMode{};
    int EnterEnds = 0;
    std::string FieldText;
};

struct ShellState {
    std::string arguments;  // the command line after the program name, joined by blanks
    std::filesystem::path export_directory;  // where the export writes; absolute (WORTFIX_EXPORT_DIR)
    std::filesystem::path installed_data;  // the installed master data, offered at start when newer
    std::chrono::milliseconds demo_pause{150};  // after each step of the demonstration (WORTFIX_DEMO_PAUSE)
    std::string start_term;  // CP437, printable: --suche, typed into the search once at the start
    std::vector<std::string> closing_notes;  // UTF-8 lines for standard error once the terminal is back
    DisplayMode display;    // AdapterName, ColourMode, RestartFlag and the colour scheme
    std::string VersionText = ProgramVersion;
    std::string DateText;
    int DateColumn = 80;
    std::vector<std::string> InfoLines;  // entries 1..400, 58 CP437 characters each
    std::string MessageText;
    KeyCode LastKey;
    MenuTable menu;
    FieldTable form;

    const ColourScheme& Colours() const { return display.scheme; }
    bool ColourModeOn() const { return display.Colour(); }
};

struct Program {
    Console& console;
    WindowStack& windows;
    InputQueue& input;
    Mouse& mouse;
    ShellState& shell;
    DatabaseFiles& files;
    SearchSession& search;  // the term search's state, shared by the lookup, browser, full-text search and correction

    Screen& TextScreen() { return console.screen(); }
};

}  // namespace wortfix
