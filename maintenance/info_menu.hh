// The information menu: the notes on the program, paged line by line, and
// the switch between the colour and the monochrome scheme.
#pragma once

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Ends at the main menu (the notes window left open for it) or, after a
// choice of scheme, at the restart of the display in that scheme.
Feature InfoMenu(Program& program);

}  // namespace wortfix
