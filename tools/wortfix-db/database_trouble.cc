/*
 * Builds the German messages for a missing or cut database from its directory, name and length,
 * without touching the file itself.
 */
#include "tools/wortfix-db/database_trouble.hh"

#include "records/entry_record.hh"

namespace wortfix {
namespace {

// An empty path means the current directory; "." keeps the sentence and the suggested command from
// ending in a blank.
std::string Place(const std::filesystem::path& directory) { return directory.empty() ? "." : directory.string(); }

}  // namespace

std::string MissingDatabaseText(const std::filesystem::path& directory, const std::string& name)
{
    return name + " fehlt in " + Place(directory) +
           "; die Antwort ist unvollständig. Bitte die Datei aus einer Sicherung zurückholen oder die Datenbanken "
           "mit wortfix-db build neu bauen";
}

std::optional<std::string> DamagedDatabaseText(const std::filesystem::path& directory, const std::string& name,
                                               std::int64_t length)
{
    const auto record = static_cast<std::int64_t>(EntryRecordLength);
    // 10250 bytes leave a remainder of 50 and are reported; 0 bytes leave none, so an empty file
    // is not called damaged here.
    if (length % record == 0) return std::nullopt;
    return name + " in " + Place(directory) + " ist beschädigt: " + std::to_string(length) +
           " Byte sind kein Vielfaches von " + std::to_string(record) + ", der letzte Satz ist abgeschnitten; " +
           "die Antwort ist unvollständig. Einzelheiten zeigt wortfix-db check " + Place(directory);
}

}  // namespace wortfix
