// The entry of the first main-menu function: the search term typed into the
// field "SUCHE BEGRIFF", its validation into the search state, and the start
// of the lookup.
#pragma once

#include <string_view>

#include "dictionary/search_session.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// The three ways a typed term can be wrong.
enum class TermError {
    None = 0,
    FirstCharacter = 1,   // not a letter (a blank, ß, ...)
    SecondCharacter = 2,  // has no second-letter number (ß)
    TooShort = 3,         // the second character is a blank or a control character
};

// Checks the 19 CP437 characters of the field and, when they form a key,
// sets DatabaseLetter, SecondLetter, IndexNumber, SearchKey and KeyLength of
// state. Two blanks in a row end the key, a single blank belongs to it.
TermError ValidateSearchTerm(std::string_view field_text, SearchState& state);

// Shows a fresh search screen and takes a term; Esc leads to the main menu,
// a wrong term to its error window and a fresh screen, a valid one into the
// lookup, which names where the search goes next.
Feature StartSearch(Program& program);

}  // namespace wortfix
