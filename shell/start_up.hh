// The start of the program and its restart after a change of colour mode.
#pragma once

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Prepares the screen kit, probes the display and runs the restart steps;
// continues at the main menu, or with ShellState::start_term typed into the
// search.
Feature StartUp(Program& program);
// From the colour choice on: keeps the mode that was set once RestartFlag is 1.
Feature Restart(Program& program);

}  // namespace wortfix
