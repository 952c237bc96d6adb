// The program entry: owns the program-wide state, runs the feature loop and
// turns a failing file or device into a one-line report after the terminal
// has been given back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "dictionary/data_directory.hh"
#include "dictionary/database_files.hh"
#include "dictionary/search_session.hh"
#include "dictionary/term_entry.hh"
#include "base/file_error.hh"
#include "screen/platform/alsa_speaker.hh"
#include "screen/platform/curses_terminal.hh"
#include "screen/platform/terminal_restore.hh"
#include "shell/feature.hh"
#include "shell/main_menu.hh"
#include "shell/program.hh"
#include "shell/start_up.hh"

namespace wortfix {
namespace {

constexpr const char* Usage =
    "Aufruf: wortfix [f|m]\n"
    "Deutsches Begriffslexikon mit kurzen Erläuterungen für den 80×25-Textbildschirm.\n"
    "\n"
    "  f        Farbdarstellung (Voreinstellung)\n"
    "  m        Monochromdarstellung\n"
    "  --help     diese Hilfe\n"
    "  --version  Versionsangabe\n"
    "\n"
    "Umgebung:\n"
    "  WORTFIX_DATA       Datenverzeichnis (sonst das aktuelle Verzeichnis, wenn es\n"
    "                     Datenbanken enthält, sonst $XDG_DATA_HOME/wortfix)\n"
    "  WORTFIX_SOUND=0    keine Töne\n"
    "  WORTFIX_ANIMATION=0  Fenster ohne Aufklapp-Animation\n";

bool SettingOff(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) return false;
    const std::string text = value;
    return text == "0" || text == "off" || text == "aus" || text == "no" || text == "nein";
}

Feature RunFeature(Feature feature, Program& program)
{
    switch (feature) {
    case Feature::MainMenu: return MainMenu(program);
    case Feature::Restart: return Restart(program);
    case Feature::StartSearch: return StartSearch(program);
    // Features that are not built yet lead back to the main menu.
    case Feature::FullTextSearch:
    case Feature::CorrectEntry:
    case Feature::AddTerms:
    case Feature::DemoBrowser:
    case Feature::ExportPrivate:
    case Feature::InfoMenu: return Feature::MainMenu;
    case Feature::End: return Feature::End;
    }
    return Feature::MainMenu;
}

int Run(const std::string& arguments)
{
    EnterDataDirectory();
    ConsoleSettings settings;
    settings.animations = !SettingOff("WORTFIX_ANIMATION");
    std::unique_ptr<Speaker> speaker = MakeSpeaker(SpeakerSettingsFromEnvironment());

    InstallTerminalRestore();
    CursesTerminal terminal;
    Console console(terminal, *speaker, settings);
    WindowStack windows(console);
    InputQueue input(console);
    Mouse mouse(input);
    ShellState shell;
    shell.Arguments = arguments;
    DatabaseFiles files;
    SearchSession search;
    Program program{console, windows, input, mouse, shell, files, search};

    for (Feature next = StartUp(program); next != Feature::End;) next = RunFeature(next, program);

    files.CloseAllFiles();
    console.Flush();
    return 0;
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << wortfix::Usage;
            return 0;
        }
        if (argument == "--version") {
            std::cout << "WORTFIX " << WORTFIX_VERSION << "\n";
            return 0;
        }
        if (!arguments.empty()) arguments += ' ';
        arguments += argument;
    }
    if (!wortfix::CursesTerminal::LocaleIsUtf8()) {
        std::cerr << wortfix::CursesTerminal::LocaleMessage() << "\n";
        return 1;
    }
    try {
        const int status = wortfix::Run(arguments);
        wortfix::RestoreTerminal();
        return status;
    } catch (const wortfix::FileError& error) {
        wortfix::RestoreTerminal();
        std::cerr << error.Report() << "\n";
        return 1;
    } catch (const std::exception& error) {
        // A fault of the program itself: reported like a failing file, so
        // that the text is readable once the terminal is back.
        wortfix::RestoreTerminal();
        std::cerr << "WORTFIX: interner Fehler: " << error.what() << "\n";
        return 2;
    }
}
