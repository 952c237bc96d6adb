// The hub of the program: the six main functions in the menu box, as one
// table of entries that the menu shows and dispatches on.
#pragma once

#include <array>
#include <string_view>

#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

struct MainMenuEntry {
    std::string_view text;  // UTF-8, 37 characters, centred with blanks
    Feature feature;
};

// In the order of the box; the last entry ends the program.
inline constexpr std::array MainMenuEntries = {
    MainMenuEntry{"      Begriff suchen und zeigen      ", Feature::StartSearch},
    MainMenuEntry{"         Begriffe hinzufügen         ", Feature::AddTerms},
    MainMenuEntry{"          Demo der Begriffe          ", Feature::DemoBrowser},
    MainMenuEntry{"    Privat-Bibliothek exportieren    ", Feature::ExportPrivate},
    MainMenuEntry{"     Informationen und Farbwahl      ", Feature::InfoMenu},
    MainMenuEntry{"               E N D E               ", Feature::End},
};

// The number (from 1) of the entry that starts `feature`, 0 if none does.
constexpr int MainMenuEntryOf(Feature feature)
{
    for (std::size_t i = 0; i < MainMenuEntries.size(); ++i) {
        if (MainMenuEntries[i].feature == feature) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Returns the feature the user chose; for the last entry the screen is
// cleared in the title colours and Feature::End is returned.
Feature MainMenu(Program& program);

}  // namespace wortfix
