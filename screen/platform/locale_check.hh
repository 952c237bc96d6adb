// The locale decides the terminal's character set: the locale is set from the
// environment and its character set read, with a sensible answer for the C
// locale and for a locale the system lacks.
#pragma once

#include "screen/platform/terminal_charset.hh"

namespace wortfix {

// Sets the locale from the environment (setlocale(LC_ALL, ""), failing that
// its character set alone) and returns the character set the terminal is
// written in. A locale the system lacks counts by its name's character set
// ("de_DE.ISO-8859-1"), else as UTF-8. Call before the terminal is taken over.
TerminalCharset SetLocaleFromEnvironment();

}  // namespace wortfix
