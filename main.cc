// The program entry: owns the program-wide state, runs the feature loop and
// turns a failing file or device into a one-line report after the terminal
// has been given back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.hh"
#include "base/settings.hh"
#include "base/version.hh"
#include "base/visible_text.hh"
#include "dictionary/full_text_search.hh"
#include "dictionary/term_entry.hh"
#include "maintenance/add_terms.hh"
#include "maintenance/correction.hh"
#include "maintenance/demo_browser.hh"
#include "maintenance/export_private.hh"
#include "maintenance/info_menu.hh"
#include "records/data_directory.hh"
#include "records/database_files.hh"
#include "records/lock_wait.hh"
#include "records/search_session.hh"
#include "screen/platform/alsa_speaker.hh"
#include "screen/platform/locale_check.hh"
#include "screen/platform/terminal_restore.hh"
#include "screen/platform/terminfo_terminal.hh"
#include "shell/feature.hh"
#include "shell/main_menu.hh"
#include "shell/program_failure.hh"
#include "shell/program.hh"
#include "shell/start_up.hh"

namespace wortfix {
namespace {

constexpr const char* Usage =
    "Aufruf: wortfix [f|m] [-s WORT | --suche WORT]\n"
    "        wortfix -h | --help | -V | --version\n"
    "Deutsches Begriffslexikon mit kurzen Erläuterungen für den 80×25-Textbildschirm.\n"
    "\n"
    "  f                         Farbdarstellung (Voreinstellung)\n"
    "  m                         Monochromdarstellung\n"
    "  -s WORT, --suche WORT     nach dem Start gleich WORT suchen, als wäre es\n"
    "                            eingetippt; Esc führt ins Hauptmenü\n"
    "  -h, --help                diese Hilfe\n"
    "  -V, --version             Versionsangabe\n"
    "\n"
    "Einstellungen (Umgebungsvariablen, Voreinstellung in Klammern):\n"
    "  WORTFIX_DATA=VERZEICHNIS        Datenverzeichnis (das aktuelle Verzeichnis,\n"
    "                                  wenn es Datenbanken enthält, sonst\n"
    "                                  $XDG_DATA_HOME/wortfix)\n"
    "  WORTFIX_SOUND=an|aus            Töne (an)\n"
    "  WORTFIX_SOUND_DEVICE=NAME       ALSA-Gerät für die Töne (default)\n"
    "  WORTFIX_ANIMATION=an|aus        Fenster mit Aufklapp-Animation (an)\n"
    "  WORTFIX_ESCDELAY=MS             Wartezeit eines einzelnen Esc auf den Rest\n"
    "                                  einer Tastenfolge, 0 bis 10000 (40)\n"
    "  WORTFIX_COLOURS=vga|terminal    genaue VGA-Farben oder die Palette des\n"
    "                                  Terminals (vga, wo das Terminal direkte\n"
    "                                  Farben kann, sonst terminal)\n"
    "  WORTFIX_CHARSET=utf-8|latin1|ascii\n"
    "                                  Zeichensatz des Terminals (der der Locale;\n"
    "                                  die Locale C gilt als UTF-8)\n"
    "  WORTFIX_EXPORT_DIR=VERZEICHNIS  Verzeichnis der Exportdateien PRIVAT-?.DB0\n"
    "                                  (das Verzeichnis beim Programmstart)\n"
    "  WORTFIX_DEMO_PAUSE=MS           Pause je Schritt der Demo, 0 bis 10000 (150)\n"
    "\n"
    "An/aus-Werte: 1/0, on/off, yes/no, true/false, an/aus, ja/nein, in beliebiger\n"
    "Schreibweise. Ein ungültiger Wert wird gemeldet; dann gilt die Voreinstellung.\n"
    "\n"
    "Rückgabewert: 0 nach \"E N D E\", 1 nach einem Datei- oder Gerätefehler,\n"
    "2 nach einem falschen Aufruf, 3 nach einem internen Fehler, 130 nach Strg+C.\n";

// The word of --suche in CP437; none for a character no term can hold: one
// outside code page 437, or a control character, which the field would take
// for a key.
std::optional<std::string> SearchTermOfArgument(std::string_view utf8)
{
    std::optional<std::string> term = Utf8ToCp437(utf8);
    if (!term) return std::nullopt;
    for (const unsigned char code : *term) {
        if (code < 0x20 || code == 0x7F) return std::nullopt;
    }
    return term;
}

// Runs one feature to its end and returns the one to run next. Features name their successor
// instead of calling it, so moving between menus and searches does not deepen the call stack.
Feature RunFeature(Feature feature, Program& program)
{
    switch (feature) {
    case Feature::MainMenu: return MainMenu(program);
    case Feature::Restart: return Restart(program);
    case Feature::AddTerms: return AddTerms(program);
    case Feature::DemoBrowser: return DemoBrowser(program);
    case Feature::ExportPrivate: return ExportPrivate(program);
    case Feature::InfoMenu: return InfoMenu(program);
    case Feature::StartSearch: return StartSearch(program);
    case Feature::FullTextSearch: return FullTextSearch(program);
    case Feature::CorrectEntry: return CorrectEntry(program);
    // The loop in Run stops at End before calling here; the case keeps the switch complete.
    case Feature::End: return Feature::End;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new feature is not handled.
    return Feature::MainMenu;
}

// Warnings about settings go to standard error before the screen starts.
// The screen would hide them at once, so on a terminal the program waits for
// Enter first: read while it matters, and still there after the program ends.
void ReportSettingWarnings(const std::vector<std::string>& warnings)
{
    if (warnings.empty()) return;
    for (const std::string& warning : warnings) std::cerr << "WORTFIX: Warnung: " << VisibleText(warning) << "\n";
    // Waits only if input and error output are both terminals. With either one redirected the
    // program goes on at once, so a script is not held up by a question nobody sees.
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDERR_FILENO) != 1) return;
    std::cerr << "WORTFIX: Weiter mit der Eingabetaste, Abbruch mit Strg+C." << std::flush;
    std::string line;
    // The line itself is ignored, and end of input ends the wait just as Enter does.
    std::getline(std::cin, line);
}

// Before the screen starts, a lock another process holds on the data (an
// update of it cut short is being completed) is said on standard error and
// waited for; Ctrl+C ends the wait.
class StartLockWait : public LockWait {
public:
    void WaitBegins(const std::string& name) override
    {
        std::cerr << "WORTFIX: " << VisibleText(LockWaitNotice(name)) << std::endl;
    }
    // The time already waited is ignored, so this side never gives up on the lock.
    bool KeepWaiting(std::chrono::milliseconds) override { return true; }
};

// `shell` comes from main with the command line in it and outlives the run,
// so that its closing notes are said after the terminal is given back.
int Run(ShellState& shell, TerminalCharset locale_charset)
{
    SettingsReader settings;
    ConsoleSettings console_settings;
    console_settings.animations = settings.Switch("WORTFIX_ANIMATION", true);
    const SpeakerSettings speaker_settings = SpeakerSettingsFromEnvironment(settings);
    const TerminalSettings terminal_settings = TerminalSettingsFromEnvironment(settings, locale_charset);
    const std::chrono::milliseconds demo_pause = DemoPauseSetting(settings);
    const std::filesystem::path export_directory = ExportDirectorySetting(settings);
    ReportSettingWarnings(settings.Warnings());
    StartLockWait start_wait;
    std::vector<std::string> data_notices;
    const std::filesystem::path data_directory = PrepareDataDirectory(settings, &start_wait, &data_notices);
    // Said before the screen starts, so that it stands on the terminal when
    // the program ends; the program starts as usual.
    for (const std::string& notice : data_notices) std::cerr << "WORTFIX: " << VisibleText(notice) << std::endl;
    std::unique_ptr<Speaker> speaker = MakeSpeaker(speaker_settings);

    InstallTerminalRestore();
    TerminfoTerminal terminal(terminal_settings);
    Console console(terminal, *speaker, console_settings);
    WindowStack windows(console);
    InputQueue input(console);
    Mouse mouse(input);
    shell.export_directory = export_directory;
    shell.installed_data = InstalledDataOfProgram();
    shell.demo_pause = demo_pause;
    DatabaseFiles files(data_directory);
    SearchSession search;
    Program program{console, windows, input, mouse, shell, files, search};

    for (Feature next = StartUp(program); next != Feature::End;) next = RunFeature(next, program);

    files.CloseAllFiles();
    console.Flush();
    return static_cast<int>(ExitStatus::Ended);
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    // Options first; the words that remain choose the colour mode by their
    // first non-blank character. After "--" every argument is a word.
    std::string arguments;
    std::string start_term;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!options_end && (argument == "--help" || argument == "-h")) {
            std::cout << wortfix::Usage;
            return static_cast<int>(wortfix::ExitStatus::Ended);
        }
        if (!options_end && (argument == "--version" || argument == "-V")) {
            std::cout << "wortfix " << wortfix::ProgramVersion << "\n";
            return static_cast<int>(wortfix::ExitStatus::Ended);
        }
        if (!options_end && argument == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && (argument == "--suche" || argument == "-s")) {
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                std::cerr << "wortfix: " << argument << " braucht ein Wort, etwa: wortfix " << argument
                          << " Haus\n";
                return static_cast<int>(wortfix::ExitStatus::WrongCall);
            }
            const std::optional<std::string> term = wortfix::SearchTermOfArgument(argv[++i]);
            if (!term) {
                std::cerr << "wortfix: \"" << wortfix::VisibleText(argv[i])
                          << "\" kann kein Begriff sein; bitte ein Wort aus Zeichen der Codepage 437 ohne "
                             "Steuerzeichen angeben.\n";
                return static_cast<int>(wortfix::ExitStatus::WrongCall);
            }
            start_term = *term;
            continue;
        }
        if (!options_end && argument.starts_with("-")) {
            std::cerr << "wortfix: unbekannte Option " << argument << " (Hilfe: wortfix --help)\n";
            return static_cast<int>(wortfix::ExitStatus::WrongCall);
        }
        if (!arguments.empty()) arguments += ' ';
        arguments += argument;
    }
    const wortfix::TerminalCharset locale_charset = wortfix::SetLocaleFromEnvironment();
    wortfix::ShellState shell;
    shell.arguments = arguments;
    shell.start_term = start_term;
    int status = 0;
    try {
        status = wortfix::Run(shell, locale_charset);
        wortfix::RestoreTerminal();
    } catch (const std::exception& failure) {
        wortfix::RestoreTerminal();
        status = static_cast<int>(wortfix::ReportFailure(failure, std::cerr));
    }
    for (const std::string& note : shell.closing_notes) std::cerr << "WORTFIX: " << wortfix::VisibleText(note) << "\n";
    return status;
}
