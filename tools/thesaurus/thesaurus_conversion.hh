// Conversion of a thesaurus in the "headword|count" text format into the
// term list the database builder reads: one term with three explanation lines
// of 27 characters each, built from the term's synonyms and its generic term.
#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <map>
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

// What an entry is made of, each list best first: the synonyms of the term
// grouped by meaning, its narrower terms and the generic terms of its first
// meaning.
struct TermSenses {
    std::vector<std::vector<std::string>> meanings;
    std::vector<std::string> narrower;
    std::vector<std::string> generics;

    bool operator==(const TermSenses&) const = default;
};

// Whether a (transliterated) term can be stored and found: one word of at
// most 19 characters whose first character is a letter A-Z or an umlaut and
// whose second is a letter A-Z or an umlaut, in either case.
bool IsIndexableTerm(std::string_view term);

// The explanation lines of a term, word-wrapped at blanks: the synonyms,
// joined by ", " within a meaning and "; " between meanings, then
// "Unterbegriffe: A, B" and "Oberbegriff: X, Y", each starting a line of its
// own. Room goes first to the first meaning and one generic term, then to one
// narrower term, then to further meanings, narrower and generic terms; what
// does not fit is dropped from the end of its list. Nothing when no text fits.
std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses);

// Reads the whole thesaurus (first line the encoding, "UTF-8" or "ISO8859-1")
// and returns what the entry of each term is made of: every written term that
// is a member of a meaning line, its lists ordered as the entry shows them.
// Throws ThesaurusFormatError.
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
