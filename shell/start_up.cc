#include "shell/start_up.hh"

#include <utility>

#include "records/database_files.hh"
#include "records/info_file.hh"
#include "shell/data_upgrade_offer.hh"
#include "shell/splash.hh"
#include "shell/title_line.hh"

namespace wortfix {

Feature StartUp(Program& program)
{
    program.windows.InitWindows(20);
    program.mouse.MouseReset();
    program.shell.display.AdapterName = AdapterNameOf(DetectAdapter());
    const Feature next = Restart(program);
    // Once a run, after the notice: a restart does not ask again.
    OfferDataUpgrade(program);
    if (program.shell.start_term.empty()) return next;
    // A term from the command line goes into the search as the user would
    // type it, so the search treats it in every way as typed.
    for (const char character : std::exchange(program.shell.start_term, {}))
        program.input.Type(OrdinaryKey(static_cast<std::uint8_t>(character)));
    program.input.Type(Keys::Enter);
    return Feature::StartSearch;
}

Feature Restart(Program& program)
{
    ShellState& shell = program.shell;
    ChooseColourMode(shell.display, shell.arguments);
    Screen& screen = program.TextScreen();
    screen.SetColour(0, 7, shell.ColourModeOn() ? 1 : 7);
    screen.ClearScreen();
    MakeDateText(shell);
    ShowWaitBox(program);
    program.console.Flush();  // the box is meant to be seen while the desktop is built
    DrawTitleLine(program);
    ShowNotice(program);
    shell.InfoLines = LoadInfoLines(program.files.Directory());
    return Feature::MainMenu;
}

}  // namespace wortfix
