// The exit statuses of the data tool, one set for every command.
#pragma once

namespace wortfix {

// Done; for lookup and search: something found.
inline constexpr int ExitDone = 0;
// Problems in the input or the data, a refused entry, a failing file, a lock
// held too long; for lookup and search: nothing found.
inline constexpr int ExitRefused = 1;
// A wrong call; for lookup and search, as grep answers, also a wrong term and
// a failing or missing file.
inline constexpr int ExitWrongCall = 2;
// A fault of the tool itself, as the program's own.
inline constexpr int ExitInternalError = 3;

inline constexpr int ExitFound = ExitDone;
inline constexpr int ExitNothingFound = ExitRefused;
inline constexpr int ExitTrouble = ExitWrongCall;

}  // namespace wortfix
