#include "tools/wortfix-db/database_dump.hh"

#include <algorithm>
#include <string>

#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/entry_output.hh"

namespace wortfix {

void DumpEntries(const std::filesystem::path& directory, std::string_view letters, std::ostream& out)
{
    for (const char letter : letters) {
        const std::string name = *DatabaseFileName(letter);
        DatabaseImage image;
        if (!image.Open(directory / name, name)) continue;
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
}

void DumpSource(const std::filesystem::path& directory, std::ostream& out)
{
    for (const char letter : DatabaseLetters) {
        const std::string name = *DatabaseFileName(letter);
        DatabaseImage image;
        if (!image.Open(directory / name, name)) continue;
        image.ForEach(FirstDataRecord, image.EffectivePrivateStart() - 1, [&](RecordNumber, std::string_view bytes) {
            if (!out) return;
            const EntryRecord record = EntryRecord::FromBytes(std::string(bytes));
            std::string fields[] = {FieldText(record.term), FieldText(record.line1), FieldText(record.line2),
                                    FieldText(record.line3)};
            int used = 4;
            while (used > 1 && fields[used - 1].empty()) --used;
            for (int f = 0; f < used; ++f) out << (f == 0 ? "" : "\t") << fields[f];
            out << '\n';
        });
    }
}

}  // namespace wortfix
