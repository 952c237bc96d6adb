// The on-screen field editor: the fields are stretches of screen rows drawn
// by the caller, and the edited text is what stands in those cells.
#pragma once

#include <cstdint>

#include "shell/program.hh"

namespace wortfix {

// Edits the form in program.shell.form until F2, Esc or (with EnterEnds 1)
// Enter. Leaves the key in LastKey and the current field's text in FieldText.
void EditFields(Program& program);

// The letters a search term may hold: A-Z, a-z, blank and the German letters.
bool IsLetterKey(std::uint8_t code);

}  // namespace wortfix
