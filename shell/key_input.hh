// The waits for a key: keyboard only, or with the mouse standing in for the
// cursor keys, Enter and Esc. Both leave the key in LastKey.
#pragma once

#include "shell/program.hh"

namespace wortfix {

void WaitKey(Program& program);
void WaitKeyOrMouse(Program& program);

}  // namespace wortfix
