// The private library without a screen: adding an entry to the private
// library of its term's database, and copying each database's private
// entries into its export file "PRIVAT-" + L + ".DB0". The program's adding
// and export and the data tool all store and copy through these.
#pragma once

#include <filesystem>
#include <optional>

#include "records/database_files.hh"
#include "records/entry_record.hh"

namespace wortfix {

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

// With a database open in files: copies its private entries, in their order,
// to records 1, 2, 3, ... of its export file in directory, created when
// missing and written over record by record, never shortened. A database
// without private entries touches no file. Returns the records written; the
// export file stays open beside the database until CloseAllFiles.
RecordNumber ExportPrivateEntries(DatabaseFiles& files, const std::filesystem::path& directory);

}  // namespace wortfix
