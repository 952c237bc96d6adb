// Text from outside (arguments, environment, file names, file contents) made
// safe to quote in a message to a terminal: nothing in it can move the
// cursor, clear the screen, reorder the line or switch the terminal's modes.
#pragma once

#include <string>
#include <string_view>

namespace wortfix {

// utf8 with every character that would act on a terminal shown instead:
// C0 controls and DEL as their CP437 glyphs (as dump shows them: ESC as
// "←"), a NUL byte as "\x00", C1 controls and the bidirectional and line
// formatting characters as "\u202E", bytes that are no valid UTF-8 as
// "\xE2". Everything else, and so every German text, passes unchanged.
std::string VisibleText(std::string_view utf8);

}  // namespace wortfix
