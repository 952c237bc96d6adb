// The quick lookup of a validated term: the master phase over its
// second-letter group, then the private phase over the private library of
// the same database, every hit shown by the browser, and the end window.
#pragma once

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Runs with the search state that ValidateSearchTerm left and the search
// screen open. Returns the full-text search or the main menu from the end
// window, or the feature the browser left for; all files are closed then.
Feature LookupTerm(Program& program);

}  // namespace wortfix
