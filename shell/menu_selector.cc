#include "shell/menu_selector.hh"

#include <cassert>

#include "base/codepage.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

// The menu box: two rows more than entries, the entries' width plus frame
// and margins; the frame is drawn by MenuSelect itself.
constexpr WindowDescription MenuWindow(int column, int count, int width)
{
    return {.top = 6, .left = column, .height = count + 2, .width = width + 6, .frame = 11, .attribute = 0x17,
            .shadow = 4, .explode = true};
}

}  // namespace

int CentredMenuColumn(int entry_width) { return (80 - entry_width) / 2 - 1; }

int ChooseFromMenu(Program& program, std::span<const std::string> entries)
{
    MenuTable& menu = program.shell.menu;
    for (std::size_t i = 0; i < entries.size(); ++i) menu.MenuItems[i + 1] = entries[i];
    menu.MenuCount = static_cast<int>(entries.size());
    menu.MenuColumn = 0;
    MenuSelect(program);
    return menu.MenuChoice;
}

void MenuSelect(Program& program)
{
    MenuTable& menu = program.shell.menu;
    assert(menu.MenuCount >= 1 && menu.MenuCount <= 18);
    Screen& screen = program.TextScreen();
    const ColourScheme& colours = program.shell.Colours();

    ShowMessage(program, "Bitte mittels Cursor ein Programm wählen ! ");
    const int count = menu.MenuCount;
    const int width = static_cast<int>(menu.MenuItems[1].size());
    const int x = menu.MenuColumn == 0 ? CentredMenuColumn(width) : menu.MenuColumn;

    program.windows.OpenWindow(MenuWindow(x, count, width), program.shell.ColourModeOn());

    const std::string double_line(static_cast<std::size_t>(width), static_cast<char>(0xCD));
    screen.SetColour(colours.menuFg, colours.menuBg);
    screen.Locate(6, x);
    screen.PrintText("  \xC9" + double_line + "\xBB  ");
    for (int i = 1; i <= count; ++i) {
        screen.Locate(6 + i, x);
        screen.PrintText("  \xBA" + menu.MenuItems[static_cast<std::size_t>(i)] + "\xBA  ");
    }
    screen.Locate(count + 7, x);
    screen.PrintText("  \xC8" + double_line + "\xBC  ");

    const auto print_entry = [&](int entry, int foreground, int background) {
        screen.SetColour(foreground, background);
        screen.Locate(6 + entry, x + 3);
        screen.PrintText(menu.MenuItems[static_cast<std::size_t>(entry)]);
    };

    int k = 1;
    for (;;) {
        print_entry(k, colours.alertFg, colours.alertBg);
        WaitKeyOrMouse(program);
        print_entry(k, colours.menuFg, colours.menuBg);
        const KeyCode& key = program.shell.LastKey;
        if (key == Keys::Up) {
            k = k == 1 ? count : k - 1;
        } else if (key == Keys::Down) {
            k = k == count ? 1 : k + 1;
        } else if (key == Keys::Enter) {
            program.windows.CloseWindow();
            menu.MenuChoice = k;
            return;
        }
    }
}

}  // namespace wortfix
