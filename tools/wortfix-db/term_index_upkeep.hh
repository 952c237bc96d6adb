// Keeping the term index of a data directory fresh from a lookup: a
// directory that the program filled or updated itself holds no index, or one
// that no longer covers its databases, and every forgiving lookup there
// would read all databases and open the spelling dictionary for ever. The
// lookup that finds it so writes a fresh one for the next, quietly, as a
// cache is written; nothing of it is ever an error of the lookup.
#pragma once

#include <filesystem>
#include <ostream>

namespace wortfix {

// Writes the term index of directory anew, with the base forms from the
// system's spelling dictionary, unless another writes it or replaces the set
// right now, the index covers every database by now, the directory is the
// installed master data or not writable, something not a regular file
// stands under the index's name, or the spelling dictionary cannot be used
// (an index without base forms would hide them from every later lookup).
// A notice on notices (when given) says, before the work of some seconds
// begins, why this answer is late. True when it wrote the index. Never
// throws FileError.
bool RenewTermIndexForLookup(const std::filesystem::path& directory, std::ostream* notices);

}  // namespace wortfix
