// The correction of an entry's explanation in its database: the one rewrite
// of a record that the program makes, checked under the lock against the
// term it was read with.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/database_file.hh"

namespace wortfix {

// What became of a correction: stored (whole and synced); not stored
// because the record now holds another term; not stored because n is an
// index, header or reserved record or lies beyond the end of the file.
enum class CorrectionResult { Stored, Changed, Refused };

// Rewrites the explanation of entry n of the open database: under the lock
// the record is read again, and only when its term is still `term` (19
// bytes as read before) is it written whole, the term kept and the lines
// fitted to 27 bytes.
CorrectionResult CorrectExplanation(DatabaseFile& database, RecordNumber n, std::string_view term,
                                    const std::array<std::string, 3>& lines);

}  // namespace wortfix
