#include "dictionary/term_lookup.hh"

#include <optional>

#include "dictionary/entry_browser.hh"
#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "records/term_query.hh"
#include "screen/layout.hh"
#include "shell/damage_notice.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription LookupEndWindow{
    .top = 6, .left = 25, .height = 9, .width = 38, .frame = 2,
    .attribute = ModeAttribute(0x5F, 0x70), .shadow = 4, .explode = true, .sound = true};

const Layout LookupEndTexts{"Schnellsuche Ende", {
    {7, 26, " --- Schnellsuche  ist  beendet --- "},
    {8, 26, "     ──────────────────────────     "},
    {9, 26, " Mit Enter (<┘) können Sie nun alle "},
    {10, 26, " Texte in allen 26 Datenbanken nach "},
    {11, 26, " Übereinstimmung neu durchsuchen.   "},
    {12, 26, " Ein Abbruch ist jederzeit mit der  "},
    {13, 26, " ESC-Taste möglich.                 "},
}};
const Layout LookupEndEnterKey{"Schnellsuche Ende Enter", {{9, 38, "<┘"}}};
const Layout LookupEndEscKey{"Schnellsuche Ende ESC", {{13, 27, "ESC"}}};

constexpr int Blink = 16;

class Lookup {
public:
    explicit Lookup(Program& program) : program_(program), files_(program.files), state_(program.search.state) {}

    Feature Run()
    {
        if (files_.database.Open(state_.DatabaseLetter)) {
            NoticeDamagedDatabase(program_);
            bool waiting = false;
            if (ReadLookupBounds(files_, state_)) {
                WriteBankCell(program_, BankText::Master, SearchScreenColours.lookup_status);
                ShowWaitWindow(program_);
                waiting = true;
                if (auto leave = Scan(MasterPhase(files_, state_))) return *leave;
            }
            WriteBankCell(program_, BankText::Private, SearchScreenColours.lookup_status);
            if (!waiting) ShowWaitWindow(program_);
            if (auto leave = Scan(PrivatePhase(files_, state_))) return *leave;
        } else {
            ShowWaitWindow(program_);
        }
        return End();
    }

private:
    // Examines the records of the phase; a record number below 1 ends it.
    // The browser may move ScanPosition; the scan goes on after wherever it
    // left it.
    std::optional<Feature> Scan(const LookupPhase& phase)
    {
        for (state_.ScanPosition = phase.first; state_.ScanPosition <= phase.last; ++state_.ScanPosition) {
            if (state_.ScanPosition < 1) break;
            const EntryRecord record = files_.database.ReadRecord(state_.ScanPosition);
            WriteCodeCell(program_, state_.DatabaseLetter, state_.SecondLetter, state_.ScanPosition,
                          SearchScreenColours.lookup_status);
            program_.console.FlushThrottled();
            if (!IsLookupHit(record, state_)) continue;

            program_.windows.CloseWindow();  // the wait window
            const BrowseResult result = BrowseHit(program_);
            if (result.action == BrowseAction::Leave) {
                files_.CloseAllFiles();
                return result.leave_for;
            }
            ShowWaitWindow(program_);
        }
        return std::nullopt;
    }

    Feature End()
    {
        files_.CloseAllFiles();
        ShowMessage(program_, " Bitte wählen: <┘=Suchen,  ESC=Abbruch");
        program_.windows.CloseWindow();  // the wait window

        const bool colour = program_.shell.ColourModeOn();
        program_.windows.OpenWindow(LookupEndWindow, colour);
        Screen& screen = program_.TextScreen();
        const ColourScheme& scheme = program_.shell.Colours();
        screen.SetColour(scheme.winFg, scheme.winBg);
        PrintTexts(screen, LookupEndTexts);
        screen.SetColour(scheme.alertFg + Blink, scheme.winBg);
        PrintTexts(screen, LookupEndEnterKey);
        screen.SetColour(scheme.winFg + Blink, scheme.winBg);
        PrintTexts(screen, LookupEndEscKey);

        WaitKey(program_);
        files_.CloseAllFiles();
        program_.windows.CloseWindow();
        return program_.shell.LastKey == Keys::Esc ? Feature::MainMenu : Feature::FullTextSearch;
    }

    Program& program_;
    DatabaseFiles& files_;
    SearchState& state_;
};

}  // namespace

Feature LookupTerm(Program& program) { return Lookup(program).Run(); }

}  // namespace wortfix
