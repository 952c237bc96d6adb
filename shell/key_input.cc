#include "shell/key_input.hh"

namespace wortfix {

void WaitKey(Program& program) { program.shell.LastKey = program.input.WaitKey(); }

void WaitKeyOrMouse(Program& program)
{
    program.shell.LastKey.clear();
    program.shell.LastKey = program.mouse.ReadKeyOrMouse();
}

}  // namespace wortfix
