// Conversion of a thesaurus in the "headword|count" text format into the
// term list the database builder reads: one term with three explanation lines
// of 27 characters each, built from the term's synonyms and its generic term.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

inline constexpr std::size_t ThesaurusTermWidth = 19;
inline constexpr std::size_t ThesaurusLineWidth = 27;

// All texts are UTF-8 whose characters all have a code page 437 form.
struct ThesaurusEntry {
    std::string term;
    std::array<std::string, 3> lines;
};

// A malformed input file; the message is German and names the line.
class ThesaurusFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The synonyms of one term, grouped by meaning in the order first seen, and
// its generic term (empty if none).
struct TermSenses {
    std::vector<std::vector<std::string>> meanings;
    std::string generic;
};

// Whether a (transliterated) term can be stored and found: one word of at
// most 19 characters whose first character is a letter A-Z or an umlaut and
// whose second is a letter A-Z or an umlaut, in either case.
bool IsIndexableTerm(std::string_view term);

// The explanation lines of a term: synonyms joined by ", " within a meaning
// and "; " between meanings, word-wrapped at blanks into the lines left over
// by "Oberbegriff: X", which starts a line of its own. Synonyms that do not
// fit are dropped from the end. Nothing when no text fits at all.
std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses);

// Reads the whole thesaurus (first line the encoding, "UTF-8" or "ISO8859-1")
// and returns the storable entries, one per distinct written term, in sorted
// order. Throws ThesaurusFormatError.
std::vector<ThesaurusEntry> ConvertThesaurus(std::istream& input);

// The order of the term list: the German dictionary order the databases use.
bool TermOrder(std::string_view left, std::string_view right);

// Writes the term list as tab-separated lines "term, line1, line2, line3"
// after a comment header naming the source, its licence and the changes.
void WriteThesaurusTsv(std::ostream& output, const std::vector<ThesaurusEntry>& entries,
                       std::string_view source_name);

}  // namespace wortfix
