#include "shell/main_menu.hh"

#include <string>
#include <vector>

#include "base/codepage.hh"
#include "shell/menu_selector.hh"
#include "shell/title_line.hh"

namespace wortfix {

Feature MainMenu(Program& program)
{
    static const std::vector<std::string> Texts = [] {
        std::vector<std::string> texts;
        for (const MainMenuEntry& entry : MainMenuEntries) texts.push_back(Cp437(entry.text));
        return texts;
    }();

    program.windows.CloseWindow();
    DrawTitleLine(program);
    const int choice = ChooseFromMenu(program, Texts);
    DrawTitleLine(program);

    const Feature chosen = MainMenuEntries.at(static_cast<std::size_t>(choice - 1)).feature;
    if (chosen == Feature::End) {
        program.TextScreen().ClearScreen();  // in the title colours DrawTitleLine left set
    }
    return chosen;
}

}  // namespace wortfix
