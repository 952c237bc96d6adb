// The entry of the first main-menu function: the search term typed into the
// field "SUCHE BEGRIFF", its validation into the search state, and the start
// of the lookup.
#pragma once

#include "records/term_query.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Shows a fresh search screen and takes a term; Esc leads to the main menu,
// a wrong term to its error window and a fresh screen, a valid one into the
// lookup, which names where the search goes next.
Feature StartSearch(Program& program);

}  // namespace wortfix
