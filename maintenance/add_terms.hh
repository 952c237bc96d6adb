// Adding terms to the private library: the entry form in its window, the
// store-or-start-again menus and the append to the database of the term's
// letter.
#pragma once

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// One visit of any number of passes in one window, which it leaves open for
// the main menu. A term that names no database (its first character is not
// a letter A-Z, Ä, Ö or Ü) is refused when it is to be stored: the form comes
// back with the typed text and nothing is written; so does an entry that the
// file system refuses to store (a read-only data directory), with the reason
// on the message line.
Feature AddTerms(Program& program);

}  // namespace wortfix
