/*
 * Wraps the terminfo calls of curses so that failures come back as plain values.
 * LoadTerminalDescription must succeed first, because the lookups read the terminal it made
 * current.
 */
#include "screen/platform/terminal_description.hh"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

namespace wortfix {

DescriptionLoad LoadTerminalDescription(const std::string& type)
{
    int result = 0;
    // Given a place for the result, setupterm returns on failure instead of ending the program.
    if (setupterm(type.c_str(), STDOUT_FILENO, &result) == OK) return DescriptionLoad::Loaded;
    return result == -1 ? DescriptionLoad::NoDatabase : DescriptionLoad::UnknownType;
}

std::string TerminalString(const char* name)
{
    const char* value = tigetstr(name);
    // Null means the terminal lacks the capability, -1 that the name is no string capability.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    std::string text;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                // The loop's ++p then steps over the '>'; a "$<" without one stays in the text.
                p = end;
                continue;
            }
        }
        text += *p;
    }
    return text;
}

int TerminalNumber(const char* name)
{
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

bool TerminalFlag(const char* name) { return tigetflag(name) > 0; }

std::string TerminalFormat(const std::string& capability, int first, int second)
{
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), first, second);
    return text != nullptr ? text : "";
}

}  // namespace wortfix
