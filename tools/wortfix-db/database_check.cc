#include "tools/wortfix-db/database_check.hh"

#include <algorithm>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "base/visible_text.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "records/record_journal.hh"
#include "records/regular_file.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/source_text.hh"

namespace wortfix {
namespace {

std::string Number(RecordNumber n) { return std::to_string(n); }

struct Group {
    int k;
    IndexEntry entry;
};

// "HA" for group 1 of database H.
std::string GroupName(char letter, int k) { return {letter, static_cast<char>('A' + k - 1)}; }

// The first byte of a field that is not printable CP437, as "Feld term, Zeichen 3 (Code 0)".
std::string UnprintableIn(const EntryRecord& record)
{
    const std::pair<const char*, const std::string*> fields[] = {
        {"term", &record.term}, {"line1", &record.line1}, {"line2", &record.line2}, {"line3", &record.line3}};
    for (const auto& [name, text] : fields) {
        for (std::size_t i = 0; i < text->size(); ++i) {
            const auto code = static_cast<unsigned char>((*text)[i]);
            if (!IsPrintable(code))
                return std::string("Feld ") + name + ", Zeichen " + std::to_string(i + 1) + ": Code " +
                       std::to_string(code) + " ist kein druckbares CP437-Zeichen";
        }
    }
    return {};
}

// The problem line for a file that cannot be read as a database.
std::string RefusalText(const std::filesystem::path& path, const FileError& error)
{
    const std::string kind = NonRegularKind(path);
    if (kind.empty()) return error.what();
    return "ist " + kind + ", keine gewöhnliche Datei; bitte entfernen oder durch eine Datenbank ersetzen";
}

}  // namespace

std::vector<CheckProblem> CheckDatabase(char letter, const DatabaseImage& image)
{
    const std::string file = *DatabaseFileName(letter);
    std::vector<CheckProblem> problems;
    std::int64_t unlisted = 0;
    const auto report = [&](RecordNumber record, std::string message) {
        if (problems.size() < MaxProblemsPerFile) problems.push_back({file, record, std::move(message)});
        else ++unlisted;
    };

    const RecordNumber count = image.RecordCount();
    const std::int64_t length = image.ByteLength();
    if (!image.WholeRecords())
        report(0, "Länge " + std::to_string(length) + " Byte ist kein Vielfaches von 100 (Rest " +
                      std::to_string(length % static_cast<std::int64_t>(EntryRecordLength)) + " Byte)");
    if (count < FirstDataRecord - 1) {
        report(0, "nur " + Number(count) + " Sätze: Index (1-26), Kopf (27) und Reserve (28-100) fehlen");
        return problems;
    }

    const PrivateLibrary library = image.Private();
    if (!library.problem.empty())
        report(HeaderRecord, library.problem + ": Anfang der Privatbank liegt nicht zwischen " +
                                 Number(FirstDataRecord) + " und " + Number(count + 1) + " (Dateiende + 1)");
    const RecordNumber master_end = library.problem.empty() ? library.first - 1 : count;

    std::vector<Group> groups;
    for (int k = 1; k <= 26; ++k) {
        const IndexEntry entry = image.Index(k);
        if (entry == IndexEntry{}) continue;
        std::string numbers = "(";
        numbers += Number(entry.first) + ", " + Number(entry.last) + ", " + Number(entry.entry_count) + ")";
        if (entry.first == 0 || entry.last == 0 || entry.entry_count == 0) {
            report(k, "Gruppe " + GroupName(letter, k) + " " + numbers +
                          ": eine der drei Zahlen ist 0, die Suche übergeht die Gruppe");
            continue;
        }
        if (entry.first > entry.last || entry.first < FirstDataRecord || entry.last > master_end) {
            report(k, "Gruppe " + GroupName(letter, k) + " " + numbers +
                          " liegt nicht im Stammteil " + Number(FirstDataRecord) + " bis " + Number(master_end));
            continue;
        }
        groups.push_back({k, entry});
    }

    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.entry.first < b.entry.first; });
    for (std::size_t i = 1, reaching = 0; i < groups.size(); ++i) {
        if (groups[i].entry.first <= groups[reaching].entry.last)
            report(groups[i].k, "Gruppe " + GroupName(letter, groups[i].k) + " überlappt die Gruppe " +
                                    GroupName(letter, groups[reaching].k) + " (ab Satz " +
                                    Number(groups[i].entry.first) + ")");
        if (groups[i].entry.last > groups[reaching].entry.last) reaching = i;
    }

    // One pass over the file; `active` holds the groups (at most 26) that
    // contain the current master record.
    std::vector<const Group*> active;
    std::size_t next_group = 0;
    image.ForEach(1, count, [&](RecordNumber n, std::string_view bytes) {
        if (n > HeaderRecord && n < FirstDataRecord) return;  // reserved: nothing reads them
        const EntryRecord record = EntryRecord::FromBytes(std::string(bytes));
        if (const auto unprintable = UnprintableIn(record); !unprintable.empty()) report(n, unprintable);
        if (n < FirstDataRecord || n > master_end) return;
        std::erase_if(active, [n](const Group* group) { return group->entry.last < n; });
        while (next_group < groups.size() && groups[next_group].entry.first <= n) active.push_back(&groups[next_group++]);
        if (active.empty()) {
            report(n, "Stammeintrag »" + Cp437ToUtf8(record.term) + "« liegt in keiner Indexgruppe");
            return;
        }
        const char first = DatabaseLetterOf(record.term);
        const int second = record.term.size() > 1 ? SecondLetterIndex(record.term[1]) : 0;
        for (const Group* group : active) {
            if (first != letter || second != group->k)
                report(n, "Begriff »" + Cp437ToUtf8(record.term) + "« gehört nicht in die Gruppe " +
                              GroupName(letter, group->k));
        }
    });

    std::stable_sort(problems.begin(), problems.end(),
                     [](const CheckProblem& a, const CheckProblem& b) { return a.record < b.record; });
    if (unlisted > 0)
        problems.push_back({file, 0, "und " + std::to_string(unlisted) + " weitere Probleme, nicht einzeln gezeigt"});
    return problems;
}

std::vector<CheckProblem> CheckDatabases(const std::filesystem::path& directory)
{
    std::vector<CheckProblem> problems;
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        DatabaseImage image;
        try {
            if (!image.Open(directory / name, name)) {
                problems.push_back({name, 0, "Datei fehlt"});
                continue;
            }
        } catch (const FileError& error) {
            problems.push_back({name, 0, RefusalText(directory / name, error)});
            continue;
        }
        auto found = CheckDatabase(letter, image);
        problems.insert(problems.end(), found.begin(), found.end());
        // Anything but a regular file where the journal goes fails every
        // rewrite of the database that needs it.
        const std::filesystem::path journal = JournalPath(directory / name);
        if (const std::string kind = NonRegularKind(journal); !kind.empty())
            problems.push_back({name, 0, journal.filename().string() + " ist " + kind +
                                             ", keine gewöhnliche Datei: Änderungen an " + name +
                                             " scheitern daran; bitte " + journal.filename().string() +
                                             " entfernen"});
    }
    return problems;
}

std::string FormatProblem(const CheckProblem& problem)
{
    // A problem quotes the file's bytes, which may be anything.
    if (problem.record == 0) return VisibleText(problem.file + ": " + problem.message);
    return VisibleText(problem.file + " Satz " + std::to_string(problem.record) + ": " + problem.message);
}

}  // namespace wortfix
