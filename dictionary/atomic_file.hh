// Writing a file so that it is either wholly old or wholly new, even across a
// crash: a temporary file in the same directory, synced, renamed into place.
#pragma once

#include <filesystem>
#include <string_view>

namespace wortfix {

enum class Existing { Replace, Keep };

// Throws FileError; a failure leaves the old file and no temporary file.
// With Existing::Keep a file already at path stays as it is and the result
// is false.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         Existing existing = Existing::Replace);

// Makes the files created or renamed in directory durable. Returns 0 or the
// errno of the failure, for the caller to report with its own place.
int SyncDirectory(const std::filesystem::path& directory);

}  // namespace wortfix
