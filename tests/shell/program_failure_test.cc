#include "shell/program_failure.hh"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/file_error.hh"

namespace wortfix {
namespace {

// A failing file is the user's to put right and a fault of the program is
// not: scripts tell them apart by the status, and both from a wrong call.
TEST(ReportFailure, AFailingFileAndAFaultOfTheProgramEndWithStatusesOfTheirOwn)
{
    const FileError file_error(ENOSPC, "WORTFIXA.DBS", "WriteRecord", 7);
    const std::logic_error logic_error("Satz 0");
    const std::out_of_range range_error("array::at");
    const struct {
        const char* name;
        const std::exception& failure;
        ExitStatus status;
        std::string report;
    } cases[] = {
        {"file", file_error, ExitStatus::FileFailure, file_error.Report() + "\n"},
        {"logic", logic_error, ExitStatus::InternalError, "WORTFIX: interner Fehler: Satz 0\n"},
        {"range", range_error, ExitStatus::InternalError,
         "WORTFIX: interner Fehler: array::at\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(ReportFailure(c.failure, out), c.status) << c.name;
        EXPECT_EQ(out.str(), c.report) << c.name;
        EXPECT_NE(static_cast<int>(c.status), static_cast<int>(ExitStatus::WrongCall)) << c.name;
    }
}

}  // namespace
}  // namespace wortfix
