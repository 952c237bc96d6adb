#include "tools/wortfix-db/database_check.hh"

#include <algorithm>

#include "dictionary/database_files.hh"
#include "dictionary/letter_rules.hh"
#include "base/codepage.hh"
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

}  // namespace

std::vector<CheckProblem> CheckDatabase(char letter, std::string_view contents)
{
    const std::string file = *DatabaseFileName(letter);
    std::vector<CheckProblem> problems;
    const auto report = [&](RecordNumber record, std::string message) {
        problems.push_back({file, record, std::move(message)});
    };

    const DatabaseImage image{std::string(contents)};
    const RecordNumber count = image.RecordCount();
    if (!image.WholeRecords())
        report(0, "Länge " + std::to_string(contents.size()) + " Byte ist kein Vielfaches von 100 (Rest " +
                      std::to_string(contents.size() % EntryRecordLength) + " Byte)");
    if (count < FirstDataRecord - 1) {
        report(0, "nur " + Number(count) + " Sätze: Index (1-26), Kopf (27) und Reserve (28-100) fehlen");
        return problems;
    }

    for (RecordNumber n = 1; n <= count; ++n) {
        if (n > HeaderRecord && n < FirstDataRecord) continue;  // reserved: nothing reads them
        if (const auto unprintable = UnprintableIn(image.Record(n)); !unprintable.empty()) report(n, unprintable);
    }

    const RecordNumber start = image.PrivateStart();
    const bool header_valid = start >= FirstDataRecord && start <= count + 1;
    if (!header_valid)
        report(HeaderRecord, "Anfang der Privatbank " + Number(start) + " liegt nicht zwischen " +
                                 Number(FirstDataRecord) + " und " + Number(count + 1) + " (Dateiende + 1)");
    const RecordNumber master_end = header_valid ? start - 1 : count;

    std::vector<Group> groups;
    for (int k = 1; k <= 26; ++k) {
        const IndexEntry entry = image.Index(k);
        if (entry == IndexEntry{}) continue;
        std::string numbers = "(";
        numbers += Number(entry.first) + ", " + Number(entry.last) + ", " + Number(entry.third) + ")";
        if (entry.first == 0 || entry.last == 0 || entry.third == 0) {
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

    std::vector<int> group_of(static_cast<std::size_t>(std::max<RecordNumber>(master_end + 1, 0)), 0);
    for (const Group& group : groups) {
        for (RecordNumber n = group.entry.first; n <= group.entry.last; ++n) {
            group_of[static_cast<std::size_t>(n)] = group.k;
            const EntryRecord record = image.Record(n);
            const char first = DatabaseLetterOf(record.term);
            const int second = record.term.size() > 1 ? SecondLetterIndex(record.term[1]) : 0;
            if (first != letter || second != group.k)
                report(n, "Begriff »" + Cp437ToUtf8(record.term) + "« gehört nicht in die Gruppe " +
                              GroupName(letter, group.k));
        }
    }
    for (RecordNumber n = FirstDataRecord; n <= master_end; ++n) {
        if (group_of[static_cast<std::size_t>(n)] == 0)
            report(n, "Stammeintrag »" + Cp437ToUtf8(image.Record(n).term) + "« liegt in keiner Indexgruppe");
    }

    std::stable_sort(problems.begin(), problems.end(),
                     [](const CheckProblem& a, const CheckProblem& b) { return a.record < b.record; });
    return problems;
}

std::vector<CheckProblem> CheckDatabases(const std::filesystem::path& directory)
{
    std::vector<CheckProblem> problems;
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        const auto contents = ReadWholeFile(directory / name);
        if (!contents) {
            problems.push_back({name, 0, "Datei fehlt"});
            continue;
        }
        auto found = CheckDatabase(letter, *contents);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

std::string FormatProblem(const CheckProblem& problem)
{
    if (problem.record == 0) return problem.file + ": " + problem.message;
    return problem.file + " Satz " + std::to_string(problem.record) + ": " + problem.message;
}

}  // namespace wortfix
