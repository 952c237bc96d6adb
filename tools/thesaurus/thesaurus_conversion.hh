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

// What the conversion is ranked with: the frequency list and the editorial
// choice of the commonest meanings; both may be empty.
struct RankingSources {
    WordFrequencies frequencies;
    SenseOrder order;
};

// Reads the whole thesaurus and returns the records of every word. Throws
// ThesaurusFormatError.
RankedSenses ReadThesaurusSenses(std::istream& input, const RankingSources& ranking = {});

struct Conversion {
    std::vector<ThesaurusEntry> entries;
    // The problems of the editorial file (German, naming its lines).
    std::vector<std::string> problems;
};

// Reads the whole thesaurus as ReadThesaurusSenses does and returns the
// storable records, one per meaning of each written word, sorted by their
// word and within it in the order of its meanings. Throws
// ThesaurusFormatError.
Conversion ConvertThesaurus(std::istream& input, const RankingSources& ranking = {});

// The order of the term list: the German dictionary order of the terms'
// words, which the databases use.
bool TermOrder(std::string_view left, std::string_view right);

// Writes the term list as tab-separated lines "term, line1, line2, line3"
// after a comment header naming the source, its licence and the changes.
void WriteThesaurusTsv(std::ostream& output, const std::vector<ThesaurusEntry>& entries,
                       std::string_view source_name);

}  // namespace wortfix
