// The browser of a hit: the 16-row list of the records around ScanPosition,
// the bar with its pointer to the explanation, and the keys that move it,
// go on with the lookup or leave the search.
#pragma once

#include "records/search_session.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Where the lookup goes when the browser is done with a hit.
enum class BrowseAction {
    NextHit,    // F4: the scan goes on after ScanPosition (the centre record)
    MasterEnd,  // F3, Up or Down at its limit: ScanPosition is MasterLast
    Leave,      // F5, F6, Esc: the search is left for `leave_for`
};

// Where the bar stands when the list is built.
enum class BarPlacement { Centre, Top, Bottom };

struct BrowseResult {
    BrowseAction action = BrowseAction::NextHit;
    Feature leave_for = Feature::MainMenu;
};

// Shows the hit at ScanPosition of the search state (the database open, no
// window above the search screen) and runs until a key ends the browsing.
// The list it leaves in the session is the one the correction takes over.
BrowseResult BrowseHit(Program& program);

// Reads the 16 records around ScanPosition into the list and draws their
// terms, as the browser does on entry.
void BuildBrowseList(Program& program, BarPlacement placement);

}  // namespace wortfix
