#include "maintenance/demo_browser.hh"

#include <cstdlib>
#include <chrono>
#include <string>

#include "base/settings.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "shell/damage_notice.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription DemoWindow{
    .top = 4, .left = 4, .height = 19, .width = 72, .frame = 11,
    .attribute = ModeAttribute(0x17, 0x70), .shadow = 4, .explode = true};

const Layout DemoFrameTexts{"Demoanzeige", {
    {5, 7, "╔═════════════════════════════════════════════════════════════════╗"},
    {6, 7, "║                                                                 ║"},
    {7, 7, "╚═════════════════════╤═════════════════════╤═════════════════════╝"},
    {8, 7, "                      │                     │                    "},
    {9, 7, "     ╔═══BANK═══╗     │                     │  ╔══════════════╗"},
    {10, 7, "     ║          ║     │                     │  ║ F1 = E N D E ║"},
    {11, 7, "     ╚══════════╝     │                     │  ╚══════════════╝"},
    {12, 7, "                      │                     │  "},
    {13, 7, "  ╔═NR═╗    ╔═CODE═╗  │                     │  "},
    {14, 7, "  ║ ## ║    ║ #### ║  │                     │  "},
    {15, 7, "  ╚════╝    ╚══════╝  │                     │  "},
    {16, 7, "                      │                     │  "},
    {17, 7, "     ╔DATENSATZ╗      │                     │  "},
    {18, 7, "     ║ ####### ║      │                     │  "},
    {19, 7, "     ╚═════════╝      │                     │  "},
    {20, 7, "                      └─────────────────────┘  "},
}};

const Layout DemoHeadingTexts{"Demoanzeige: Überschrift", {
    {6, 8, " Demonstration der gespeicherten Begriffe aus der Stammdatenbank "},
}};

const Layout DemoEndKeyTexts{"Demoanzeige: F1-Taste", {{10, 55, " F1 = E N D E "}}};

const Layout DemoEndBox{"Demoanzeige: Ende", {
    {7, 24, " ╔═══════════════════════════╗ "},
    {8, 24, " ║  *** ENDE DATENBANK ***   ║ "},
    {9, 24, " ╠═══════════════════════════╣ "},
    {10, 24, " ║Mit beliebiger Taste wieder║ "},
    {11, 24, " ║   zurück zum Hauptmenü    ║ "},
    {12, 24, " ╠═══════════════════════════╣ "},
    {13, 24, " ║   Bitte Taste drücken!    ║ "},
    {14, 24, " ╚═══════════════════════════╝ "},
}};

constexpr int TermColumnRows = 12;
constexpr int TermColumnTop = 8;
constexpr int TermColumnLeft = 30;

class DemoRun {
public:
    DemoRun(Program& program, std::chrono::milliseconds pause)
        : program_(program), screen_(program.TextScreen()), colour_(program.shell.ColourModeOn()), pause_(pause)
    {
    }

    Feature Run()
    {
        program_.windows.OpenWindow(DemoWindow, colour_);
        SetModeColour(screen_, DemoColours.frame, colour_);
        PrintTexts(screen_, DemoFrameTexts);
        SetModeColour(screen_, DemoColours.heading, colour_);
        PrintTexts(screen_, DemoHeadingTexts);
        SetModeColour(screen_, DemoColours.end_key, colour_);
        PrintTexts(screen_, DemoEndKeyTexts);
        ShowMessage(program_, " Demoanzeige!    F1-Taste  = ENDE !!!  ");

        DatabaseFiles& files = program_.files;
        long long counter = 100;
        for (std::size_t bank = 1; bank <= DatabaseLetters.size(); ++bank) {
            const char letter = DatabaseLetters[bank - 1];
            files.CloseAllFiles();
            if (!files.database.Open(letter)) continue;
            NoticeDamagedDatabase(program_);
            const RecordNumber count = files.database.RecordCount();
            for (RecordNumber record = FirstDataRecord; record <= count; ++record) {
                files.database.ReadRecord(record);
                ++counter;
                if (EndKeyPending()) return Stop();
                ShowValues(letter, static_cast<int>(bank), record, counter);
                ShowTermColumn(record);
                program_.console.Flush();
                if (PauseUntilEndKey()) return Stop();
            }
            files.CloseAllFiles();
            counter += 100;
        }

        program_.console.Tone(800, 2);
        program_.console.Tone(1000, 2);
        ShowMessage(program_, " Bitte beliebige Taste drücken !!!");
        const ColourScheme& colours = program_.shell.Colours();
        screen_.SetColour(colours.alertFg, colours.alertBg);
        PrintTexts(screen_, DemoEndBox);
        WaitKey(program_);
        files.CloseAllFiles();
        return Feature::MainMenu;
    }

private:
    // Takes the keys that are pending, up to and including an F1; keys
    // after an F1 stay for the main menu.
    bool EndKeyPending()
    {
        InputQueue& input = program_.input;
        for (;;) {
            if (!input.HasKey() && !input.Pump(std::chrono::milliseconds{0})) return false;
            const KeyCode key = input.PopKey();
            if (key.empty()) continue;  // a mouse report
            program_.shell.LastKey = key;
            // Esc too: several desktop terminals keep F1 for their own help.
            if (key == Keys::F(1) || key == Keys::Esc) return true;
        }
    }

    // Holds the step for the pause, awake for keys all the while: an end
    // key ends the pause at once, other keys are taken and the pause goes on
    // to its end. True when an end key came.
    bool PauseUntilEndKey()
    {
        const auto until = std::chrono::steady_clock::now() + pause_;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) return EndKeyPending();
            program_.input.Pump(std::chrono::ceil<std::chrono::milliseconds>(until - now));
            if (EndKeyPending()) return true;
        }
    }

    Feature Stop()
    {
        program_.files.CloseAllFiles();
        return Feature::MainMenu;
    }

    void ShowValues(char letter, int bank, RecordNumber record, long long counter)
    {
        SetModeColour(screen_, DemoColours.value, colour_);
        screen_.Locate(10, 13);
        screen_.PrintText(std::string(" WORTFIX") + letter + " ");
        screen_.Locate(14, 10);
        screen_.PrintField(" ## ", bank);
        screen_.Locate(14, 20);
        screen_.PrintText(FormatFittedField(" #### ", record));
        screen_.Locate(18, 13);
        screen_.PrintText(FormatFittedField(" ####### ", counter));
    }

    // The term of `first` and of the eleven records after it; records beyond
    // the end of the file read as zero bytes and show blank.
    void ShowTermColumn(RecordNumber first)
    {
        SetModeColour(screen_, DemoColours.term_column, colour_);
        for (int k = 0; k < TermColumnRows; ++k) {
            screen_.Locate(TermColumnTop + k, TermColumnLeft);
            screen_.PrintField(" \\                 \\ ", program_.files.database.ReadRecord(first + k).term);
        }
    }

    Program& program_;
    Screen& screen_;
    bool colour_;
    std::chrono::milliseconds pause_;
};

}  // namespace

std::chrono::milliseconds DemoPauseSetting(SettingsReader& settings)
{
    return std::chrono::milliseconds(settings.Number("WORTFIX_DEMO_PAUSE", DefaultDemoPause.count(), 0, 10000));
}

Feature DemoBrowser(Program& program) { return RunDemo(program, program.shell.demo_pause); }

Feature RunDemo(Program& program, std::chrono::milliseconds pause) { return DemoRun(program, pause).Run(); }

}  // namespace wortfix
