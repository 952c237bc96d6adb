#include "records/database_index.hh"

#include "records/text_number.hh"

namespace wortfix {

IndexEntry ReadIndexEntry(const DatabaseFile& database, int k)
{
    if (k < 1 || k > 26) return {};
    const EntryRecord record = database.ReadRecord(k);
    return {TextNumber(record.line1), TextNumber(record.line2), TextNumber(record.line3)};
}

RecordNumber PrivateStart(const DatabaseFile& database)
{
    return TextNumber(database.ReadRecord(HeaderRecord).term);
}

}  // namespace wortfix
