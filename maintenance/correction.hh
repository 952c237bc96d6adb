// The correction of an entry from the browser's list: the marker that picks
// one of the listed entries, the editing of its three explanation lines in
// place on the search screen, and their store into the entry's record.
#pragma once

#include "records/search_session.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Where the marker goes from list row `index` (1-16) when it moves; the
// record numbers are those of the list rows.
int MarkAbove(const BrowseList& list, int index);
int MarkBelow(const BrowseList& list, int index);

// Runs on the search screen with the list that the browser left in the
// session and the files closed. Esc leads to the main menu with nothing
// written; after F2 the search starts afresh.
Feature CorrectEntry(Program& program);

}  // namespace wortfix
