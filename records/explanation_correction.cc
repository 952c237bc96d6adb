#include "records/explanation_correction.hh"

#include "records/database_index.hh"

namespace wortfix {

CorrectionResult CorrectExplanation(DatabaseFile& database, RecordNumber n, std::string_view term,
                                    const std::array<std::string, 3>& lines)
{
    CorrectionResult result = CorrectionResult::Refused;
    database.Update(
        [&](LockedRecords& records) {
            if (n < FirstDataRecord || n > records.RecordCount()) return;
            EntryRecord record = EntryRecord::FromBytes(records.Read(n));
            if (record.term != term) {
                result = CorrectionResult::Changed;
                return;
            }
            record.line1 = lines[0];
            record.line2 = lines[1];
            record.line3 = lines[2];
            records.Write(n, record.ToBytes());
            result = CorrectionResult::Stored;
        },
        "WriteRecord");
    return result;
}

}  // namespace wortfix
