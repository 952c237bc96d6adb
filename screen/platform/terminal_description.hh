// The terminal's description from the terminfo database: its control
// strings, numbers and flags by their terminfo names.
#pragma once

#include <string>

namespace wortfix {

enum class DescriptionLoad { Loaded, UnknownType, NoDatabase };

// Loads the description of `type` for standard output; once per program.
DescriptionLoad LoadTerminalDescription(const std::string& type);

// A string capability without its padding ("$<5>"), empty when absent.
std::string TerminalString(const char* name);
// A numeric capability, -1 when absent.
int TerminalNumber(const char* name);
bool TerminalFlag(const char* name);
// A parameterised string with its parameters applied; empty for an empty one.
std::string TerminalFormat(const std::string& capability, int first, int second = 0);

}  // namespace wortfix
