// The limit of the address space a test sets on a program it runs through
// the shell, and what becomes of it under the sanitizers.
#pragma once

#include <string>

namespace wortfix {

// A shell prefix that limits the address space to `kilobytes`, for a test
// that a program stays within bounds. The sanitizers reserve far more address
// space at start than such a limit leaves, so under them it is empty: the
// test still checks what the program does and says, only not its memory.
inline std::string MemoryLimit(int kilobytes)
{
#ifdef WORTFIX_SANITIZE
    (void)kilobytes;
    return {};
#else
    return "ulimit -v " + std::to_string(kilobytes) + "; ";
#endif
}

}  // namespace wortfix
