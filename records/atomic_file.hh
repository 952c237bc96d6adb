// Writing a file so that it is either wholly old or wholly new, even across a
// crash: a temporary file in the same directory, synced, renamed into place;
// and the removal of temporaries that a killed writer left behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

enum class Existing { Replace, Keep };

// A new file for path, written in pieces under the hidden name
// "." + filename + ".XXXXXX" beside it and put in place by Commit. The
// temporary is locked while its writer lives, so that
// RemoveStaleTemporaries can tell it from one whose writer was killed.
// Throws FileError; a failure, or an AtomicFile dropped before Commit,
// leaves the old file and no temporary file.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(std::string_view bytes);
    // Puts what was written on disk; a writer of several files syncs them
    // all before it commits the first, so that a full disk changes none.
    void Sync();
    // Syncs the file unless that is done and renames it to path. With
    // Existing::Keep a file already at path stays as it is and the result is
    // false.
    bool Commit(Existing existing = Existing::Replace);

private:
    void Discard();
    [[noreturn]] void Fail(int error);

    std::filesystem::path path_;
    std::string name_;
    std::string temporary_;
    int fd_ = -1;
    long long written_ = 0;
    bool synced_ = false;
};

// The whole file at once, as AtomicFile writes it.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         Existing existing = Existing::Replace);

// The whole file at path, or nothing when no file is there; a file that
// cannot be read is a FileError at place. Only a regular file is read, never
// through a symbolic link: anything else under the name is refused
// (OpenRegularFile) before it is read.
std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& path, const char* place);
// The same for a file of the installed data, which an installation may
// reach through symbolic links; what they lead to must be a regular file.
std::optional<std::string> ReadInstalledFileIfPresent(const std::filesystem::path& path, const char* place);

// Removes the temporaries of path that no writer holds any more (their
// writer was killed before its rename), and only those: regular files named
// "." + filename + ".XXXXXX" in path's directory. Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// Makes the files created or renamed in directory durable. Returns 0 or the
// errno of the failure, for the caller to report with its own place.
int SyncDirectory(const std::filesystem::path& directory);

}  // namespace wortfix
