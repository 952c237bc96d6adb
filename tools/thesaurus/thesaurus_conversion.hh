// Conversion of a thesaurus into the term list the database builder reads:
// reading, ranking and layout put together, the list's order and its
// tab-separated file.
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/thesaurus/sense_ranking.hh"
#include "tools/thesaurus/thesaurus_reader.hh"

namespace wortfix {

// All texts are UTF-8 whose characters all have a code page 437 form.
struct ThesaurusEntry {
    std::string term;
    std::array<std::string, 3> lines;
};

// Reads the whole thesaurus and returns what the entry of each term is made
// of. Throws ThesaurusFormatError.
std::map<std::string, TermSenses> ReadThesaurusSenses(std::istream& input);

// Reads the whole thesaurus as ReadThesaurusSenses does and returns the
// storable entries, one per distinct written term that is a member of a
// meaning line, in sorted order. Throws ThesaurusFormatError.
std::vector<ThesaurusEntry> ConvertThesaurus(std::istream& input);

// The order of the term list: the German dictionary order the databases use.
bool TermOrder(std::string_view left, std::string_view right);

// Writes the term list as tab-separated lines "term, line1, line2, line3"
// after a comment header naming the source, its licence and the changes.
void WriteThesaurusTsv(std::ostream& output, const std::vector<ThesaurusEntry>& entries,
                       std::string_view source_name);

}  // namespace wortfix
