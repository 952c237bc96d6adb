// The one light-bar menu of the program: a double-lined box of entries with a
// highlight bar moved by the cursor keys or the mouse and confirmed with Enter.
#pragma once

#include <span>
#include <string>

#include "shell/program.hh"

namespace wortfix {

// The box's left column for entries of width W when MenuColumn is 0.
int CentredMenuColumn(int entry_width);

// Shows MenuItems 1..MenuCount and returns with the choice in MenuChoice.
// MenuCount must be 1..18: more entries would run off the screen.
void MenuSelect(Program& program);

// A centred menu of these entries (CP437, one width): fills the menu table,
// runs MenuSelect and returns MenuChoice.
int ChooseFromMenu(Program& program, std::span<const std::string> entries);

}  // namespace wortfix
