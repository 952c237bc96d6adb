// The base-form table of the term index, made when the data are built: the
// spelling dictionary's words whose upper-cased text is a term of the data
// (or leads to one as a strong verb's past), each expanded by the
// dictionary's own affix rules into its forms, so that a lookup finds the
// base form of a word without opening the dictionary.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "records/term_index.hh"

namespace wortfix {

// Every form of the dictionary at base (".aff" and ".dic") whose word is
// wanted (upper-cased CP437), paired with that word. Empty, and the reason
// in problem, when the dictionary's files cannot be used.
std::vector<BaseFormPair> ExpandedBaseForms(const std::filesystem::path& base,
                                            const std::function<bool(std::string_view)>& wanted,
                                            std::string& problem);

// Writes the term index of directory with the base forms of its terms from
// the system's dictionary; a dictionary that cannot be used leaves the
// table empty and is named on complaints. Throws FileError.
void WriteTermIndexWithBaseForms(const std::filesystem::path& directory, std::ostream& complaints);

// The same after the databases were written: an index that cannot be
// written is named on complaints, and the one there removed, so that the
// lookup reads the databases instead. Never throws FileError.
void RefreshTermIndex(const std::filesystem::path& directory, std::ostream& complaints);

}  // namespace wortfix
