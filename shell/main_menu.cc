#include "shell/main_menu.hh"

#include <array>

#include "base/codepage.hh"
#include "shell/menu_selector.hh"
#include "shell/title_line.hh"

namespace wortfix {

Feature MainMenu(Program& program)
{
    static const std::array<std::string, 6> Entries = {
        Cp437("      Begriff suchen und zeigen      "),
        Cp437("         Begriffe hinzufügen         "),
        Cp437("          Demo der Begriffe          "),
        Cp437("    Privat-Bibliothek exportieren    "),
        Cp437("     Informationen und Farbwahl      "),
        Cp437("               E N D E               "),
    };
    static constexpr std::array<Feature, 6> Features = {
        Feature::StartSearch, Feature::AddTerms, Feature::DemoBrowser,
        Feature::ExportPrivate, Feature::InfoMenu, Feature::End,
    };

    program.windows.CloseWindow();
    DrawTitleLine(program);
    const int choice = ChooseFromMenu(program, Entries);
    DrawTitleLine(program);

    const Feature chosen = Features.at(static_cast<std::size_t>(choice - 1));
    if (chosen == Feature::End) {
        program.TextScreen().ClearScreen();  // in the title colours DrawTitleLine left set
    }
    return chosen;
}

}  // namespace wortfix
