// Row 1 of the screen: program name and version, "Info:", the 41-character
// message field and the date; and the patterned desktop on rows 2 to 24.
#pragma once

#include <string>

#include "shell/program.hh"

namespace wortfix {

void ShowMessage(Program& program);
// Sets MessageText and shows it; the text is UTF-8 source text.
void ShowMessage(Program& program, std::string_view utf8_text);
void DrawTitleLine(Program& program);
// DateText from today's local date.
void MakeDateText(ShellState& shell);
void MakeDateText(ShellState& shell, int day, int month, int year);

}  // namespace wortfix
