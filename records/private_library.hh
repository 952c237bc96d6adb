// The private library without a screen: where it begins in a file, which
// records of an open database it holds, adding an entry to the private
// library of its term's database, and copying each
// database's private entries into its export file "PRIVAT-" + L + ".DB0".
// The program's adding and export, the update of the data and the data tool
// all find, store and copy through these.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "records/database_files.hh"
#include "records/entry_record.hh"

namespace wortfix {

// Where the user's entries of a database begin, which a rebuild and an
// update keep.
struct PrivateLibrary {
    RecordNumber first = 1;  // first private record; beyond the file when there are none
    std::string problem;     // not empty: the file does not tell, and nothing may be rebuilt
};

// From the file's record count and the term field of its header (record
// 27). A file of fewer than 100 records has no complete reserved part: the
// program created it empty and every record is the user's, unless record 27
// holds a number, which marks a cut-off database (101 or more: nothing to
// keep; less: cannot tell). A file of 100 records or more needs a header
// that is a number from 101 to the count + 1.
PrivateLibrary FindPrivateLibrary(RecordNumber count, std::string_view header_term);

// The private entries of a database: records last_master + 1 to last_record,
// none when last_record is not above last_master. A blank header makes every
// record private.
struct PrivateRange {
    RecordNumber last_master = 0;
    RecordNumber last_record = 0;

    RecordNumber Count() const { return last_record > last_master ? last_record - last_master : 0; }
};

// From the header of the open database: PrivateStart() - 1 (0 for a blank
// header) to RecordCount().
PrivateRange PrivateEntries(const DatabaseFile& database);

// Appends entry to the private library of the open database and returns its
// record number. A database of fewer than 100 records that holds no entry
// first receives the rest of its reserved part, under the same lock as the
// entry: blank index records, record 27 naming 101 as the private start
// (also over a blank record 27), blank records up to 100; the entry becomes
// record 101, where the lookup's private phase finds it. A short file that
// already holds entries (appended before there was a reserved part, every
// record of it private) gets the entry at its end: records already there
// are never moved, changed or hidden behind a header.
RecordNumber AppendPrivateEntry(DatabaseFile& database, const EntryRecord& entry);

struct AddedEntry {
    char letter = ' ';
    RecordNumber record = 0;
};

// Appends entry, its fields as given (the term not upper-cased), to the
// database of its term's letter (Ä, Ö, Ü to A, O, U), laying down the
// reserved part of a short file first (AppendPrivateEntry): one whole,
// synced write under the lock. A term whose letter names no database is
// refused: nothing is written and nothing returned. All files are closed
// before and after.
std::optional<AddedEntry> AddPrivateEntry(DatabaseFiles& files, const EntryRecord& entry);

// The byte figure of the check: 100 for every private entry.
inline long long PrivateBytes(const PrivateRange& range) { return 100 * range.Count(); }

// Whether the check found no private entry anywhere: the figure grows by 100
// for each, so the test "at most 1 byte" after the check holds for none.
inline bool HoldsNoPrivateEntry(long long private_bytes) { return private_bytes <= 1; }

// With a database open in files: copies its private entries, in their order,
// to records 1, 2, 3, ... of its export file in directory, created when
// missing and written over record by record, never shortened. A database
// without private entries touches no file. Returns the records written; the
// export file stays open beside the database until CloseAllFiles.
RecordNumber ExportPrivateEntries(DatabaseFiles& files, const std::filesystem::path& directory);

}  // namespace wortfix
