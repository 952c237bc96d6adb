// The one-line reports a user reads when a file fails: the cause in German
// with its error number, the place in words, and what to do.
#include "base/file_error.hh"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/error_text.hh"

namespace wortfix {
namespace {

struct ReportCase {
    const char* name;
    int error_number;
    const char* file;
    const char* place;
    std::optional<std::int64_t> record;
    const char* expected;
};

void PrintTo(const ReportCase& report_case, std::ostream* out) { *out << report_case.name; }

class FileErrorReport : public testing::TestWithParam<ReportCase> {};

TEST_P(FileErrorReport, ReadsAsAGermanSentenceWithCauseAndRemedy)
{
    const ReportCase& c = GetParam();
    const FileError error(c.error_number, c.file, c.place, c.record);
    EXPECT_EQ(error.Report(), c.expected);
    EXPECT_EQ(error.Report("wortfix-db"), "wortfix-db" + std::string(c.expected).substr(7));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FileErrorReport,
    testing::Values(
        ReportCase{"NoSuchFile", ENOENT, "quelle.tsv", "ReadWholeFile", std::nullopt,
                   "WORTFIX: Fehler beim Lesen in quelle.tsv: Datei oder Verzeichnis nicht vorhanden (Fehler 2). "
                   "Bitte prüfen, ob Datei und Verzeichnis vorhanden sind."},
        ReportCase{"PermissionDenied", EACCES, "WORTFIXA.DBS", "OpenDatabase", std::nullopt,
                   "WORTFIX: Fehler beim Öffnen der Datenbank in WORTFIXA.DBS: keine Zugriffsberechtigung "
                   "(Fehler 13). Bitte die Zugriffsrechte prüfen oder ein anderes Verzeichnis wählen."},
        ReportCase{"NoSpaceWithRecord", ENOSPC, "WORTFIXA.DBS", "WriteRecord", 123,
                   "WORTFIX: Fehler beim Schreiben von Satz 123 in WORTFIXA.DBS: kein Platz mehr auf dem "
                   "Datenträger (Fehler 28). Bitte auf dem Datenträger Platz schaffen und es erneut versuchen."},
        ReportCase{"ReadOnlyFileSystem", EROFS, "WORTFIXB.DBS", "AppendRecord", std::nullopt,
                   "WORTFIX: Fehler beim Anfügen eines Satzes in WORTFIXB.DBS: Dateisystem nur lesbar (Fehler 30). "
                   "Bitte ein beschreibbares Verzeichnis oder einen anderen Datenträger wählen."},
        ReportCase{"InputOutputError", EIO, "WORTFIX0.DBS", "ReadRecord", 7,
                   "WORTFIX: Fehler beim Lesen von Satz 7 in WORTFIX0.DBS: Ein-/Ausgabefehler des Datenträgers "
                   "(Fehler 5). Bitte den Datenträger prüfen."},
        ReportCase{"NameTooLong", ENAMETOOLONG, "ziel/a/b", "ReadWholeFile", std::nullopt,
                   "WORTFIX: Fehler beim Lesen in ziel/a/b: Dateiname oder Pfad zu lang (Fehler 36). "
                   "Bitte einen kürzeren Pfad wählen."},
        ReportCase{"FullOutput", ENOSPC, "die Standardausgabe", "beim Schreiben", std::nullopt,
                   "WORTFIX: Fehler beim Schreiben in die Standardausgabe: kein Platz mehr auf dem Datenträger "
                   "(Fehler 28). Bitte auf dem Datenträger Platz schaffen und es erneut versuchen."}),
    [](const testing::TestParamInfo<ReportCase>& test) { return test.param.name; });

TEST(FileErrorReport, NamesNoFunctionOfTheProgram)
{
    for (const char* place : {"ReadRecord", "WriteRecord", "AppendRecord", "RecordCount", "OpenDatabase", "OpenExport",
                              "LoadInfoLines", "WriteFileAtomically", "PrepareDataDirectory", "BuildDatabases",
                              "ReadWholeFile", "Info", "main", "TerminfoTerminal", "ReadEvent"}) {
        const std::string report = FileError(EIO, "X", place).Report();
        for (const std::string& word : {std::string(" ") + place + " ", std::string(" ") + place + ":"})
            EXPECT_EQ(report.find(word), std::string::npos) << report;
        EXPECT_EQ(report.rfind("WORTFIX: Fehler bei", 0), 0u) << report;
    }
}

TEST(FileErrorReport, KeepsTheSystemTextAndNumberOfARareCause)
{
    const std::string report = FileError(ELOOP, "a", "ReadRecord").Report();
    EXPECT_NE(report.find("(Fehler " + std::to_string(ELOOP) + ")"), std::string::npos) << report;
}

TEST(FileErrorReport, DescribedFailureKeepsItsOwnSentence)
{
    const FileError error = FileError::Described(ENOTTY, "Standardeingabe", "TerminfoTerminal", "Kein Terminal.");
    EXPECT_EQ(error.Report(), "WORTFIX: Kein Terminal.");
    EXPECT_EQ(error.ErrorNumber(), ENOTTY);
    EXPECT_EQ(error.Place(), "TerminfoTerminal");
}

}  // namespace
}  // namespace wortfix
