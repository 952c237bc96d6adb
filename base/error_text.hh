// German words for failures: the cause of an error number and what to do
// about it, and the place in the program as a user understands it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

// "kein Platz mehr auf dem Datenträger (Fehler 28)": the program's own
// words for the common causes, the system's text for the others; the error
// number is always kept.
std::string ErrorCauseText(int error_number);

// One sentence on what a user can do about the cause, or empty where there
// is nothing general to say.
std::string ErrorRemedyText(int error_number);

// The place where a failure happened, from the names the record layer, the
// devices and the tools give their operations ("WriteRecord" becomes "beim
// Schreiben", with a record "beim Schreiben von Satz 123"). A place that is
// not in the table is taken as it stands.
std::string PlaceText(std::string_view place, std::optional<std::int64_t> record = std::nullopt);

}  // namespace wortfix
