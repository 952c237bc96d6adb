// The hub of the program: the six main functions in the menu box.
#pragma once

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Returns the feature the user chose; for the last entry the screen is
// cleared in the title colours and Feature::End is returned.
Feature MainMenu(Program& program);

}  // namespace wortfix
