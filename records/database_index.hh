// The reserved part at the head of a database: records 1 to 26 are the
// second-letter index, record 27 the header naming where the private
// library begins, records 28 to 100 blank; the master entries follow.
#pragma once

#include "records/database_file.hh"

namespace wortfix {

inline constexpr RecordNumber HeaderRecord = 27;
inline constexpr RecordNumber FirstDataRecord = 101;

// The three numbers of a second-letter index record: the group's first and
// last record and how many entries it holds. A group without entries has a
// blank record, which reads as all zero.
struct IndexEntry {
    RecordNumber first = 0;
    RecordNumber last = 0;
    RecordNumber entry_count = 0;

    bool operator==(const IndexEntry&) const = default;
};

// Index record k (1 to 26) of the open database; all zero for any other k.
IndexEntry ReadIndexEntry(const DatabaseFile& database, int k);

// The first record of the private library, from the header; 0 for a blank
// header.
RecordNumber PrivateStart(const DatabaseFile& database);

}  // namespace wortfix
