/*
 * Writes database records as tab-separated UTF-8 lines to a stream and returns, as text, what made
 * the dump incomplete. Both dumps open one database at a time through OpenForDump, skip a missing
 * one and go on with the next. The start of the private library then decides how a record is
 * labelled in DumpEntries and where DumpSource stops.
 */
#include "tools/wortfix-db/database_dump.hh"

#include <algorithm>
#include <string>

#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/database_trouble.hh"
#include "tools/wortfix-db/entry_output.hh"

namespace wortfix {
namespace {

// Opens the database of letter; false when it is missing. What keeps the
// dump from being whole goes to problems.
bool OpenForDump(DatabaseImage& image, const std::filesystem::path& directory, char letter,
                 std::vector<std::string>& problems)
{
    const std::string name = *DatabaseFileName(letter);
    if (!image.Open(directory / name, name)) {
        problems.push_back(MissingDatabaseText(directory, name));
        return false;
    }
    // Neither damage nor emptiness stops the dump; the whole records are still written. Length 0
    // is a multiple of 100 and so counts as undamaged, which is why it needs its own branch.
    if (const auto damage = DamagedDatabaseText(directory, name, image.ByteLength())) problems.push_back(*damage);
    else if (image.ByteLength() == 0)
        problems.push_back(name + " in " + directory.string() + " ist leer: 0 Byte, kein Eintrag");
    return true;
}

}  // namespace

std::vector<std::string> DumpEntries(const std::filesystem::path& directory, std::string_view letters,
                                     std::ostream& out)
{
    std::vector<std::string> problems;
    for (const char letter : letters) {
        DatabaseImage image;
        if (!OpenForDump(image, directory, letter, problems)) continue;
        // With a start of 5001, record 5000 is shown as master and 5001 as private. An empty file
        // gives a start of 1 and a count of 0, so nothing is visited.
        const RecordNumber private_start = image.EffectivePrivateStart();
        // A private start below 101 is shown from there on: record 1 for a blank header.
        image.ForEach(std::min(FirstDataRecord, private_start), image.RecordCount(),
                      [&](RecordNumber n, std::string_view bytes) {
                          if (!out) return;  // the output failed: main reports it
                          const EntryRecord record = EntryRecord::FromBytes(std::string(bytes));
                          out << letter << '\t' << n << '\t' << (n < private_start ? "master" : "private") << '\t'
                              << FieldText(record.term) << '\t' << FieldText(record.line1) << '\t'
                              << FieldText(record.line2) << '\t' << FieldText(record.line3) << '\n';
                      });
    }
    return problems;
}

std::vector<std::string> DumpSource(const std::filesystem::path& directory, std::ostream& out)
{
    std::vector<std::string> problems;
    for (const char letter : DatabaseLetters) {
        DatabaseImage image;
        if (!OpenForDump(image, directory, letter, problems)) continue;
        // A private start of 101 or lower makes the range empty, and the database adds no lines.
        image.ForEach(FirstDataRecord, image.EffectivePrivateStart() - 1, [&](RecordNumber, std::string_view bytes) {
            if (!out) return;
            const EntryRecord record = EntryRecord::FromBytes(std::string(bytes));
            std::string fields[] = {FieldText(record.term), FieldText(record.line1), FieldText(record.line2),
                                    FieldText(record.line3)};
            // Only empty fields at the end are dropped: "Haus", "a", "", "" becomes two columns.
            // An empty field before a filled one stays, or the later fields would move into the
            // wrong column. The term is written even when empty.
            int used = 4;
            while (used > 1 && fields[used - 1].empty()) --used;
            for (int f = 0; f < used; ++f) out << (f == 0 ? "" : "\t") << fields[f];
            out << '\n';
        });
    }
    return problems;
}

}  // namespace wortfix
