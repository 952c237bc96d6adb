#include "shell/program_failure.hh"

#include "base/file_error.hh"

namespace wortfix {

ExitStatus ReportFailure(const std::exception& failure, std::ostream& out)
{
    if (const auto* file_error = dynamic_cast<const FileError*>(&failure)) {
        out << file_error->Report() << "\n";
        return ExitStatus::FileFailure;
    }
    // Reported like a failing file, so that the text is readable once the
    // terminal is back.
    out << "WORTFIX: interner Fehler: " << failure.what() << "\n";
    return ExitStatus::InternalError;
}

}  // namespace wortfix
