#include "shell/data_upgrade_offer.hh"

#include <unistd.h>

#include <string>

#include "base/codepage.hh"
#include "base/german_numbers.hh"
#include "records/data_upgrade.hh"
#include "records/database_files.hh"
#include "records/info_file.hh"
#include "screen/layout.hh"
#include "shell/key_input.hh"
#include "shell/lock_wait_message.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription OfferWindow{
    .top = 7, .left = 14, .height = 12, .width = 52, .frame = 0,
    .attribute = ModeAttribute(0x3E, 0x70), .shadow = 4, .explode = true};

const Layout OfferFrameTexts{"Aktualisierung: Rahmen", {
    {8, 16, "┌──────────────────────────────────────────────┐"},
    {17, 16, "└──────────────────────────────────────────────┘"},
}};

const Layout OfferTexts{"Aktualisierung: Angebot", {
    {9, 16, "│       Neue Wortdaten sind installiert!       │"},
    {10, 16, "│                                              │"},
    {11, 16, "│  Mit F1 werden Ihre Datenbanken erneuert:    │"},
    {12, 16, "│  Ihre Privatbank und Ihre Korrekturen        │"},
    {13, 16, "│  bleiben erhalten, die alten Dateien in      │"},
    {14, 16, "│  einer Sicherung im Datenverzeichnis.        │"},
    {15, 16, "│                                              │"},
    {16, 16, "│  Mit ESC bleiben die alten Daten vorerst.    │"},
}};

const Layout WorkingTexts{"Aktualisierung: läuft", {
    {9, 16, "│      Bitte warten Sie einen Augenblick!      │"},
    {10, 16, "│                                              │"},
    {11, 16, "│  Die Datenbanken werden aus den neuen        │"},
    {12, 16, "│  Stammdaten gebaut; Ihre Einträge und        │"},
    {13, 16, "│  Korrekturen werden übernommen.              │"},
    {14, 16, "│                                              │"},
    {15, 16, "│                                              │"},
    {16, 16, "│                                              │"},
}};

// The counts and the backup's name go in at column 31.
const Layout DoneTexts{"Aktualisierung: erledigt", {
    {9, 16, "│            Wortdaten aktualisiert            │"},
    {10, 16, "│                                              │"},
    {11, 16, "│  Übernommen:                                 │"},
    {12, 16, "│                                              │"},
    {13, 16, "│  Als Eintrag der Privatbank erhalten:        │"},
    {14, 16, "│                                              │"},
    {15, 16, "│  Alte Dateien in                             │"},
    {16, 16, "│                                              │"},
}};

// The file's name goes in at row 11, column 22.
const Layout RefusedTexts{"Aktualisierung: nicht möglich", {
    {9, 16, "│         Aktualisierung nicht möglich         │"},
    {10, 16, "│                                              │"},
    {11, 16, "│  In                                          │"},
    {12, 16, "│  ist die Privatbank nicht zu erkennen.       │"},
    {13, 16, "│  Die alten Daten bleiben;                    │"},
    {14, 16, "│  wortfix-db upgrade nennt den Grund.         │"},
    {15, 16, "│                                              │"},
    {16, 16, "│                                              │"},
}};

constexpr const char* OfferMessage = " F1=AKTUALISIEREN,    ESC=SPÄTER";
constexpr const char* WorkingMessage = " Bitte warten!    Erneuere Datenbanken";
constexpr const char* AnyKeyMessage = " Mit beliebiger Taste zum Haupt-Menü !";
constexpr const char* NotUpdatedMessage = " Nicht aktualisiert: Daten belegt! Taste";
constexpr int ValueColumn = 31;

class UpgradeOffer {
public:
    explicit UpgradeOffer(Program& program)
        : program_(program), screen_(program.TextScreen()), colours_(program.shell.Colours())
    {
    }

    void Run(const MasterSet& installed)
    {
        const std::filesystem::path& directory = program_.files.Directory();
        program_.windows.OpenWindow(OfferWindow, program_.shell.ColourModeOn());
        Show(OfferTexts);
        ShowMessage(program_, OfferMessage);
        for (;;) {
            WaitKey(program_);
            if (program_.shell.LastKey == Keys::Esc) {
                DeclineDataUpgrade(directory, installed);
                program_.windows.CloseWindow();
                return;
            }
            if (program_.shell.LastKey == Keys::F(1)) break;
        }
        Show(WorkingTexts);
        ShowMessage(program_, WorkingMessage);
        program_.console.Flush();
        program_.files.CloseAllFiles();
        UpgradeSummary summary;
        try {
            MessageLineLockWait wait(program_);
            summary = UpgradeDataDirectory(directory, installed, &wait);
        } catch (const LockAbandoned&) {
            // Given up with Esc while another process held the data: the old
            // data stay, and the offer comes again at the next start.
            ShowMessage(program_, NotUpdatedMessage);
            program_.console.Beep();
            WaitKey(program_);
            program_.windows.CloseWindow();
            return;
        }
        if (summary.changed) {
            ShowDone(summary);
            program_.shell.InfoLines = LoadInfoLines(directory);
        } else {
            ShowRefused(summary);
        }
        ShowMessage(program_, AnyKeyMessage);
        WaitKey(program_);
        program_.windows.CloseWindow();
    }

private:
    void Show(const Layout& texts)
    {
        screen_.SetColour(colours_.panelFg, colours_.panelBg);
        PrintTexts(screen_, OfferFrameTexts);
        PrintTexts(screen_, texts);
    }

    void Value(int row, int column, const std::string& text)
    {
        screen_.Locate(row, column);
        screen_.PrintText(Cp437(text));
    }

    void ShowDone(const UpgradeSummary& summary)
    {
        Show(DoneTexts);
        Value(11, ValueColumn, Counted(summary.private_entries, "Eintrag", "Einträge") + " der Privatbank");
        Value(12, ValueColumn, "und " + Counted(summary.corrections, "Korrektur", "Korrekturen"));
        Value(14, ValueColumn, Counted(summary.corrections_private, "Korrektur", "Korrekturen"));
        Value(16, ValueColumn, summary.backup);
    }

    void ShowRefused(const UpgradeSummary& summary)
    {
        Show(RefusedTexts);
        const std::string problem = summary.problems.empty() ? std::string() : summary.problems.front();
        Value(11, 22, problem.substr(0, problem.find(':')).substr(0, 38));
    }

    Program& program_;
    Screen& screen_;
    const ColourScheme& colours_;
};

}  // namespace

void OfferDataUpgrade(Program& program)
{
    const std::filesystem::path& directory = program.files.Directory();
    std::error_code error;
    // Only a stamped directory is offered anything; the installed set is
    // read only for one.
    if (!std::filesystem::exists(directory / DataStampFileName, error)) return;
    // A directory that cannot take the new files is not asked.
    if (::access(directory.c_str(), W_OK) != 0) return;
    // The installed set is read whole only when it is offered.
    const auto name = InstalledSetName(program.shell.installed_data, directory);
    if (!name || !UpgradeOffered(directory, *name)) return;
    const auto installed = ReadMasterSet(program.shell.installed_data);
    if (!installed) return;
    UpgradeOffer(program).Run(*installed);
}

}  // namespace wortfix
