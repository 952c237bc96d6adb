#include "records/data_carry_over.hh"

#include <map>
#include <set>

#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/letter_rules.hh"
#include "records/private_library.hh"

namespace wortfix {
namespace {

std::string_view RecordIn(std::string_view file, RecordNumber n)
{
    return file.substr(static_cast<std::size_t>(n - 1) * EntryRecordLength, EntryRecordLength);
}

std::vector<std::string_view> Records(std::string_view file, RecordNumber first, RecordNumber end)
{
    std::vector<std::string_view> records;
    for (RecordNumber n = first; n < end; ++n) records.push_back(RecordIn(file, n));
    return records;
}

std::string_view TermOf(std::string_view record) { return record.substr(0, TermWidth); }

PrivateLibrary PrivateLibraryOf(std::string_view file)
{
    const auto count = static_cast<RecordNumber>(file.size() / EntryRecordLength);
    return FindPrivateLibrary(count, count >= HeaderRecord ? TermOf(RecordIn(file, HeaderRecord)) : std::string_view());
}

bool SameTermsInPlace(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (TermOf(a[i]) != TermOf(b[i])) return false;
    return true;
}

}  // namespace

CarriedDatabase CarryOverDatabase(std::string_view user, const StampedDatabase* filled_from, std::string_view master)
{
    CarriedDatabase result;
    const auto count = static_cast<RecordNumber>(user.size() / EntryRecordLength);
    const PrivateLibrary library = PrivateLibraryOf(user);
    if (!library.problem.empty()) {
        result.problem = library.problem;
        return result;
    }
    const RecordNumber master_end = MasterRecordsEnd(master);
    const auto theirs = Records(user, FirstDataRecord, library.first);
    const auto installed = Records(master, FirstDataRecord, master_end);
    result.file = std::string(master.substr(0, static_cast<std::size_t>(master_end - 1) * EntryRecordLength));

    // The user's master records that are the user's work, in record order.
    std::vector<std::size_t> corrections;
    std::vector<std::size_t> kept;
    if (filled_from != nullptr && filled_from->records.size() == theirs.size()) {
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (RecordChecksum(theirs[i]) != filled_from->records[i]) corrections.push_back(i);
    } else if (SameTermsInPlace(theirs, installed)) {
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (theirs[i] != installed[i]) corrections.push_back(i);
    } else {
        const std::set<std::string_view> present(installed.begin(), installed.end());
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (!present.contains(theirs[i])) kept.push_back(i);
    }

    // The n-th record of a term among the user's goes to the n-th among the
    // new master records.
    std::map<std::string_view, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < installed.size(); ++i) places[TermOf(installed[i])].push_back(i);
    std::vector<std::size_t> occurrence(theirs.size());
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < theirs.size(); ++i) occurrence[i] = seen[TermOf(theirs[i])]++;

    std::string gone;
    for (const std::size_t i : corrections) {
        const auto place = places.find(TermOf(theirs[i]));
        if (place != places.end() && occurrence[i] < place->second.size()) {
            const std::size_t at = (FirstDataRecord - 1 + place->second[occurrence[i]]) * EntryRecordLength;
            result.file.replace(at + TermWidth, EntryRecordLength - TermWidth, theirs[i].substr(TermWidth));
            ++result.corrections;
        } else {
            gone += theirs[i];
            ++result.corrections_private;
        }
    }
    for (const std::size_t i : kept) {
        gone += theirs[i];
        ++result.corrections_private;
    }
    if (library.first <= count) {
        result.file += user.substr(static_cast<std::size_t>(library.first - 1) * EntryRecordLength,
                                   static_cast<std::size_t>(count - library.first + 1) * EntryRecordLength);
        result.private_entries = static_cast<int>(count - library.first + 1);
    }
    result.file += gone;
    return result;
}

CarriedSet CarryOverSet(const DataStamp* filled_from, const std::array<std::string, 26>& users,
                        const MasterSet& installed)
{
    const bool known = filled_from != nullptr && filled_from->origin;
    CarriedSet set;
    for (std::size_t i = 0; i < users.size(); ++i) {
        CarriedDatabase& carried = set.databases[i];
        carried = CarryOverDatabase(users[i], known ? &filled_from->databases[i] : nullptr, installed.databases[i]);
        if (!carried.problem.empty()) {
            set.problems.push_back(*DatabaseFileName(DatabaseLetters[i]) + ": " + carried.problem +
                                   ": welche Sätze Einträge des Benutzers sind, ist nicht zu erkennen. "
                                   "Bitte die Datei sichern und aus dem Verzeichnis entfernen.");
            continue;
        }
        set.private_entries += carried.private_entries;
        set.corrections += carried.corrections;
        set.corrections_private += carried.corrections_private;
    }
    return set;
}

bool HoldsMasterTermsInPlace(std::string_view user, std::string_view master)
{
    const PrivateLibrary library = PrivateLibraryOf(user);
    return library.problem.empty() && SameTermsInPlace(Records(user, FirstDataRecord, library.first),
                                                       Records(master, FirstDataRecord, MasterRecordsEnd(master)));
}

int CarryNewPrivateEntries(std::string_view current, std::string& restored)
{
    const auto count = static_cast<RecordNumber>(current.size() / EntryRecordLength);
    const PrivateLibrary library = PrivateLibraryOf(current);
    if (!library.problem.empty()) return 0;  // stays in the backup of the replaced set
    const auto restored_count = static_cast<RecordNumber>(restored.size() / EntryRecordLength);
    const RecordNumber first = restored_count < FirstDataRecord - 1 ? 1 : FirstDataRecord;
    const auto held = Records(restored, first, restored_count + 1);
    const std::set<std::string_view> present(held.begin(), held.end());
    std::string added;
    int carried = 0;
    for (RecordNumber n = library.first; n <= count; ++n) {
        if (present.contains(RecordIn(current, n))) continue;
        added += RecordIn(current, n);
        ++carried;
    }
    restored.resize(static_cast<std::size_t>(restored_count) * EntryRecordLength);
    restored += added;
    return carried;
}

}  // namespace wortfix
