// How the program ends other than through its last menu entry: the exit
// statuses it documents, and the one line that reports a failure once the
// terminal has been given back.
#pragma once

#include <exception>
#include <ostream>

namespace wortfix {

// Scripts read these; the manual page and --help name them.
enum class ExitStatus {
    Ended = 0,          // through "E N D E", --help, --version
    FileFailure = 1,    // a failing file or device
    WrongCall = 2,      // an unknown option
    InternalError = 3,  // a fault of the program itself
};

// Writes the report of `failure` to `out` and returns the status to exit
// with: a FileError is the user's to put right, anything else the program's.
ExitStatus ReportFailure(const std::exception& failure, std::ostream& out);

}  // namespace wortfix
