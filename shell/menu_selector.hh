// The one light-bar menu of the program: a double-lined box of entries with a
// highlight bar moved by the cursor keys or the mouse and confirmed with Enter.
#pragma once

#include "shell/program.hh"

namespace wortfix {

// The box's left column for entries of width W when MenuColumn is 0.
int CentredMenuColumn(int entry_width);

// Shows MenuItems 1..MenuCount and returns with the choice in MenuChoice.
// MenuCount must be 1..18: more entries would run off the screen.
void MenuSelect(Program& program);

}  // namespace wortfix
