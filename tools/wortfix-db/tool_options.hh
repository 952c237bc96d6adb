// The options of the data tool, each described once: the commands name the
// ones they take (command_description.hh), the reader reads them all
// (command_line.hh).
#pragma once

#include <span>

#include "tools/wortfix-db/command_description.hh"

namespace wortfix {

extern const OptionDescription DirOption;      // --dir VERZEICHNIS
extern const OptionDescription WaitOption;     // --wait SEKUNDEN
extern const OptionDescription JsonOption;     // --json
extern const OptionDescription ColourOption;   // --color[=WANN]
extern const OptionDescription ThreadsOption;  // -j N, --threads=N
extern const OptionDescription ExactOption;    // --exact, the older name of --program
extern const OptionDescription ProgramOption;  // --program
extern const OptionDescription PrefixOption;   // --prefix
extern const OptionDescription SynonymsOption;       // --synonyms
extern const OptionDescription WithoutLabelsOption;  // --without-labels
extern const OptionDescription TimeOption;     // --time
extern const OptionDescription UndoOption;     // --undo
extern const OptionDescription SourceOption;   // --source

}  // namespace wortfix
