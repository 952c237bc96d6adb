#include "base/file_error.hh"

#include "base/error_text.hh"
#include "base/visible_text.hh"

namespace wortfix {
namespace {

// "Fehler beim Schreiben von Satz 123 in WORTFIXA.DBS: kein Platz mehr auf
// dem Datenträger (Fehler 28). Bitte ..."
std::string Compose(int error_number, const std::string& file, const std::string& place,
                    std::optional<std::int64_t> record)
{
    std::string text = "Fehler " + PlaceText(place, record);
    if (!file.empty()) text += " in " + file;
    text += ": " + ErrorCauseText(error_number) + ".";
    const std::string remedy = ErrorRemedyText(error_number);
    if (!remedy.empty()) text += " " + remedy;
    return text;
}

}  // namespace

FileError::FileError(int error_number, std::string file, std::string place, std::optional<std::int64_t> record)
    : FileError(error_number, file, place, record, Compose(error_number, file, place, record))
{
}

FileError::FileError(int error_number, std::string file, std::string place, std::optional<std::int64_t> record,
                     const std::string& message)
    : std::runtime_error(message), error_number_(error_number), file_(std::move(file)), place_(std::move(place)),
      record_(record)
{
}

FileError FileError::Described(int error_number, std::string file, std::string place, std::string message)
{
    return FileError(error_number, std::move(file), std::move(place), std::nullopt, message);
}

std::string FileError::Report(std::string_view program) const
{
    // The file name may come from anywhere: the report is for a terminal.
    return VisibleText(std::string(program) + ": " + what());
}

}  // namespace wortfix
