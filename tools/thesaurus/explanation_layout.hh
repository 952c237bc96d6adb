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
// goes first to the leading list, keeping a line for the other list and one
// for a generic term that fits on it, then to the other list, then to the
// generic terms; what does not fit is dropped from the end of its list.
// Nothing when no text fits.
std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses);

}  // namespace wortfix
