// The three explanation lines of a record, laid out from what it is made of.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/thesaurus/sense_ranking.hh"

namespace wortfix {

// The explanation lines of a record: the synonyms, joined by ", ", then
// "Unterbegriffe: A, B" and "Oberbegriff: X" (or "Oberbegriffe: X, Y"), each
// starting a line of its own. A named list starts with the first of its items
// that fits on the line of its name. An item moves to the next line whole
// unless it alone is longer than a line, then it is wrapped at blanks. Room
// goes first to the synonyms, keeping a line for the narrower terms, then to
// the narrower terms; where senses.narrower_first, first to the narrower
// terms, keeping a line for the synonyms. The generic terms get what remains;
// what does not fit is dropped from the end of its list.
// Nothing when no text fits.
std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses);

}  // namespace wortfix
