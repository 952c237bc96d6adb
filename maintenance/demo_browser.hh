// The demonstration browser: an unattended run through every record from 101
// on of all 26 databases, one step per record, until F1 or the end.
#pragma once

#include <chrono>

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

class SettingsReader;

// The pause after each step when WORTFIX_DEMO_PAUSE does not set one.
inline constexpr std::chrono::milliseconds DefaultDemoPause{150};

// WORTFIX_DEMO_PAUSE as milliseconds, 0 to 10000; the default, with a
// warning of the reader, for anything else.
std::chrono::milliseconds DemoPauseSetting(SettingsReader& settings);

// The run with the pause the program was started with (WORTFIX_DEMO_PAUSE,
// read and checked with the other settings before the screen starts).
Feature DemoBrowser(Program& program);
// Each step is drawn, presented once, then held for `pause`; the keyboard is
// looked at before a step is drawn and all through its pause, and only F1
// (or Esc) ends the run. Leaves its window open for the main menu.
Feature RunDemo(Program& program, std::chrono::milliseconds pause);

}  // namespace wortfix
