#include "base/error_text.hh"

#include <cerrno>
#include <cstring>

namespace wortfix {
namespace {

struct Cause {
    int error_number;
    const char* text;
    const char* remedy;
};

constexpr Cause Causes[] = {
    {ENOENT, "Datei oder Verzeichnis nicht vorhanden", "Bitte prüfen, ob Datei und Verzeichnis vorhanden sind."},
    {EACCES, "keine Zugriffsberechtigung", "Bitte die Zugriffsrechte prüfen oder ein anderes Verzeichnis wählen."},
    {EPERM, "Vorgang nicht erlaubt", "Bitte die Zugriffsrechte prüfen oder ein anderes Verzeichnis wählen."},
    {ENOSPC, "kein Platz mehr auf dem Datenträger", "Bitte auf dem Datenträger Platz schaffen und es erneut versuchen."},
    {EDQUOT, "Speicherkontingent erschöpft", "Bitte Platz schaffen oder das Kontingent erhöhen lassen."},
    {EROFS, "Dateisystem nur lesbar", "Bitte ein beschreibbares Verzeichnis oder einen anderen Datenträger wählen."},
    {EIO, "Ein-/Ausgabefehler des Datenträgers", "Bitte den Datenträger prüfen."},
    {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis", "Bitte den Pfad prüfen."},
    {EISDIR, "ist ein Verzeichnis, keine Datei", "Bitte das Verzeichnis entfernen oder umbenennen."},
    {EBUSY, "Datei oder Gerät ist belegt", "Bitte warten, bis das andere Programm fertig ist, und es erneut versuchen."},
    {EFBIG, "Datei zu groß", ""},
    {ENAMETOOLONG, "Dateiname oder Pfad zu lang", "Bitte einen kürzeren Pfad wählen."},
};

struct PlaceName {
    std::string_view name;
    const char* text;
    const char* with_record;  // "von Satz N" follows; nullptr: the record is not named
};

// The operation names used in throw sites across the program.
constexpr PlaceName Places[] = {
    {"ReadRecord", "beim Lesen", "beim Lesen von Satz"},
    {"WriteRecord", "beim Schreiben", "beim Schreiben von Satz"},
    {"AppendRecord", "beim Anfügen eines Satzes", "beim Anfügen von Satz"},
    {"RecordCount", "beim Bestimmen der Dateilänge", nullptr},
    {"OpenDatabase", "beim Öffnen der Datenbank", nullptr},
    {"OpenExport", "beim Öffnen der Exportdatei", nullptr},
    {"LoadInfoLines", "beim Lesen der Informationstexte", nullptr},
    {"WriteFileAtomically", "beim Schreiben", nullptr},
    {"PrepareDataDirectory", "beim Einrichten des Datenverzeichnisses", nullptr},
    {"UpgradeDataDirectory", "beim Aktualisieren der Wortdaten", nullptr},
    {"BuildDatabases", "beim Bauen der Datenbanken", nullptr},
    {"ReadWholeFile", "beim Lesen", nullptr},
    {"Info", "beim Schreiben der Informationsdatei", nullptr},
    {"main", "beim Schreiben der Ausgabe", nullptr},
    {"TerminfoTerminal", "beim Einrichten des Terminals", nullptr},
    {"ReadEvent", "beim Lesen der Tastatur", nullptr},
    {"Present", "bei der Ausgabe auf das Terminal", nullptr},
};

const Cause* FindCause(int error_number)
{
    for (const Cause& cause : Causes)
        if (cause.error_number == error_number) return &cause;
    return nullptr;
}

}  // namespace

std::string ErrorCauseText(int error_number)
{
    const Cause* cause = FindCause(error_number);
    const std::string text = cause != nullptr ? cause->text : std::strerror(error_number);
    return text + " (Fehler " + std::to_string(error_number) + ")";
}

std::string ErrorRemedyText(int error_number)
{
    const Cause* cause = FindCause(error_number);
    return cause != nullptr ? cause->remedy : "";
}

std::string PlaceText(std::string_view place, std::optional<std::int64_t> record)
{
    for (const PlaceName& entry : Places) {
        if (entry.name != place) continue;
        if (record && entry.with_record != nullptr) return std::string(entry.with_record) + " " + std::to_string(*record);
        return entry.text;
    }
    return std::string(place);
}

}  // namespace wortfix
