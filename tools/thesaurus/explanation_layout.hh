// The three explanation lines of a term's record, laid out from what its
// entry is made of.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/thesaurus/sense_ranking.hh"

namespace wortfix {

// The explanation lines of a term, word-wrapped at blanks: the synonyms,
// joined by ", " within a meaning and "; " between meanings, then
// "Unterbegriffe: A, B" and "Oberbegriff: X, Y", each starting a line of its
// own. Room goes first to the first meaning and one generic term, then to one
// narrower term, then to further meanings, narrower and generic terms; what
// does not fit is dropped from the end of its list. Nothing when no text fits.
std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses);

}  // namespace wortfix
