// The tool's words for a database that cannot be read whole: missing, or cut
// in the middle of a record. Lookup, search and dump report it after what
// they could read, so that a script knows the answer is incomplete; check
// gives the details.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace wortfix {

// "WORTFIXH.DBS fehlt in DIR; bitte ..."
std::string MissingDatabaseText(const std::filesystem::path& directory, const std::string& name);

// The damage of a file of length bytes, or nothing when it holds whole
// records: "WORTFIXH.DBS in DIR ist beschädigt: ..., Einzelheiten: wortfix-db check DIR".
std::optional<std::string> DamagedDatabaseText(const std::filesystem::path& directory, const std::string& name,
                                               std::int64_t length);

}  // namespace wortfix
