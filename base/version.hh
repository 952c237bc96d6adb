// The program's version, from the build's one source of it (the project's
// version in CMake).
#pragma once

namespace wortfix {

extern const char* const ProgramVersion;

}  // namespace wortfix
