// The two displays of the start-up: the wait box and the product notice.
#pragma once

#include "shell/program.hh"

namespace wortfix {

void ShowWaitBox(Program& program);
// Returns after a key (not a mouse button) with the notice closed.
void ShowNotice(Program& program);

}  // namespace wortfix
