// The databases as UTF-8 text: every entry with its place, or the master
// entries in the build's input format, so that a dump of the source builds
// the same files again.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

// letter<TAB>record<TAB>master|private<TAB>term<TAB>line1<TAB>line2<TAB>line3
// for every record from 101 on (from the private start on when that lies
// lower, e.g. record 1 for a blank header), fields without trailing blanks.
// letters: the databases to show, upper-case. Returns what kept the dump
// from being whole, one line for each file: missing, empty, or cut in a
// record (its whole records are shown).
std::vector<std::string> DumpEntries(const std::filesystem::path& directory, std::string_view letters,
                                     std::ostream& out);

// The master entries of all 26 databases as term<TAB>line1<TAB>line2<TAB>line3,
// trailing blanks and trailing empty fields left out; the problems as above.
std::vector<std::string> DumpSource(const std::filesystem::path& directory, std::ostream& out);

}  // namespace wortfix
