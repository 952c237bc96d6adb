// The offer at start to bring newer installed master data into the data
// directory: one key updates (the user's entries and corrections carried
// over), one keeps the old data until the installed data change again.
#pragma once

#include "shell/program.hh"

namespace wortfix {

// Shows nothing unless the data directory holds a stamp and can be written,
// and the installed master data (ShellState::installed_data) are neither the
// ones it was filled from nor ones the user declined. Returns with its window closed; the
// information lines are read again after an update.
void OfferDataUpgrade(Program& program);

}  // namespace wortfix
