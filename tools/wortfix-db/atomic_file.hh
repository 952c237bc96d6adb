// Replacing a file so that it is either wholly old or wholly new, even across
// a crash: a temporary file in the same directory, synced, renamed over it.
#pragma once

#include <filesystem>
#include <string_view>

namespace wortfix {

// Throws FileError; a failure leaves the old file and no temporary file.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Makes the renames into directory durable.
void SyncDirectory(const std::filesystem::path& directory);

}  // namespace wortfix
