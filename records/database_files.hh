// The record files the program has open: the current database and, while
// the private library is exported, the export file beside it. Owned by main
// and handed to the features; nothing is ever open twice.
#pragma once

#include <filesystem>

#include "records/database_file.hh"
#include "records/database_index.hh"
#include "records/export_file.hh"

namespace wortfix {

struct DatabaseFiles {
    // directory holds the databases; empty means the current directory.
    explicit DatabaseFiles(std::filesystem::path directory = {}) : database(std::move(directory)) {}
    const std::filesystem::path& Directory() const { return database.Directory(); }

    // Closes the database and the export file, whichever is open.
    void CloseAllFiles()
    {
        database.Close();
        export_file.Close();
    }

    // Who hears of a long wait for the lock of the database or the export
    // file and may give it up (RecordFile::SetLockWait); nullptr waits
    // until the lock is free.
    void SetLockWait(LockWait* wait)
    {
        database.SetLockWait(wait);
        export_file.SetLockWait(wait);
    }

    DatabaseFile database;
    ExportFile export_file;
};

}  // namespace wortfix
