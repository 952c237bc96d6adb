// The full-text search over all 26 databases: every entry whose term or
// explanation contains the search key, shown in the hit window with the key
// highlighted, database after database from A to Z, and the closing notice.
#pragma once

#include "screen/window_stack.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

inline constexpr WindowDescription FullTextHitWindow{
    .top = 7, .left = 25, .height = 8, .width = 29, .frame = 2,
    .attribute = ModeAttribute(0x71, 0x70), .shadow = 4, .explode = true, .sound = true};

// Runs with SearchKey of the search state on the search screen; ends in the
// main menu with all files closed and only the search screen left open.
Feature FullTextSearch(Program& program);

// Four rising tones, 400, 600, 800 and 1000 Hz, one clock tick each.
void Chime(Program& program);

}  // namespace wortfix
