#include "maintenance/export_private.hh"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.hh"
#include "dictionary/full_text_search.hh"
#include "records/database_files.hh"
#include "records/export_file.hh"
#include "records/letter_rules.hh"
#include "records/private_library.hh"
#include "screen/layout.hh"
#include "shell/damage_notice.hh"
#include "shell/key_input.hh"
#include "shell/lock_wait_message.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription CheckWindow{
    .top = 8, .left = 17, .height = 8, .width = 46, .frame = 0,
    .attribute = ModeAttribute(0x3E, 0x70), .shadow = 4, .explode = true};

const Layout CheckBoxTexts{"Privatbank prüfen", {
    {9, 19, "┌────────────────────────────────────────┐"},
    {10, 19, "│   Bitte warten Sie einen Augenblick!   │"},
    {11, 19, "│Überprüfe zur Zeit Ihre Privatbibliothek│"},
    {12, 19, "├───────────────┬─────────┬──────────────┤"},
    {13, 19, "│Bank:          │ Nr.:    │          Byte│"},
    {14, 19, "└───────────────┴─────────┴──────────────┘"},
}};

// The two-line notices inside the box, 40 characters each.
const Layout NothingFoundNotice{"Privatbank: keine Einträge", {
    {10, 20, "  Es konnten keine Datensätze in Ihrer  "},
    {11, 20, "    Privatbibliothek gefunden werden    "},
}};
const Layout CopyOfferedNotice{"Privatbank: Kopieren anbieten", {
    {10, 20, "  Zum Kopieren bitte eine formatierte   "},
    {11, 20, "   Diskette in Laufwerk >A< einlegen    "},
}};
const Layout CopyingNotice{"Privatbank: Kopieren läuft", {
    {10, 20, "   Zur Zeit werden Ihre Daten aus der   "},
    {11, 20, " Privatbibliothek nach DISK->A< kopiert "},
}};
const Layout CopyFinishedNotice{"Privatbank: Kopieren beendet", {
    {10, 20, "     --- Programm wurde beendet ---     "},
    {11, 20, "                                        "},
}};

constexpr int FigureRow = 13;
constexpr int FigureForeground = 15;

constexpr const char* CheckMessage = " Bitte warten!    Prüfe Datenbank";
constexpr const char* AnyKeyMessage = " Mit beliebiger Taste zum Haupt-Menü !";
constexpr const char* OfferMessage = " Mit F1= Kopieren oder mit ESC zum Haupt-Menü !";
constexpr const char* CopyingMessage = " Bitte gedulden Sie sich einen Augenblick  ";
constexpr const char* NotCopiedMessage = " Nicht kopiert: Datei belegt!  Taste";

class PrivateExport {
public:
    explicit PrivateExport(Program& program)
        : program_(program), screen_(program.TextScreen()), colours_(program.shell.Colours())
    {
    }

    Feature Run()
    {
        program_.windows.OpenWindow(CheckWindow, program_.shell.ColourModeOn());
        ShowMessage(program_, CheckMessage);
        screen_.SetColour(colours_.panelFg, colours_.panelBg);
        PrintTexts(screen_, CheckBoxTexts);
        // The notice and its figures stand for the whole check: on the
        // terminal at once, the figures then at the bounded rate.
        program_.console.Flush();

        const long long private_bytes = Check();
        for (const double frequency : {600.0, 800.0, 1000.0}) program_.console.Tone(frequency, 2);
        if (HoldsNoPrivateEntry(private_bytes)) {
            ShowMessage(program_, AnyKeyMessage);
            ShowNotice(NothingFoundNotice, colours_.alertFg);
            WaitKey(program_);
            return Feature::MainMenu;
        }

        for (;;) {
            ShowMessage(program_, OfferMessage);
            ShowNotice(CopyOfferedNotice, colours_.alertFg);
            WaitKey(program_);
            // Enter too: several desktop terminals keep F1 for their own help.
            if (program_.shell.LastKey == Keys::F(1) || program_.shell.LastKey == Keys::Enter) break;
            if (program_.shell.LastKey == Keys::Esc) return Feature::MainMenu;
        }

        ShowMessage(program_, CopyingMessage);
        ShowNotice(CopyingNotice, colours_.alertFg);
        program_.console.Flush();
        try {
            MessageLineLockWait wait(program_);
            Copy(program_.shell.export_directory);
            NoteWhereTheFilesAre();
        } catch (const LockAbandoned&) {
            // Given up with Esc while another process held an export file;
            // the files copied before it stay copied.
            program_.files.CloseAllFiles();
            NoteWhereTheFilesAre();
            ShowMessage(program_, NotCopiedMessage);
            program_.console.Beep();
            WaitKey(program_);
            return Feature::MainMenu;
        }
        Chime(program_);
        ShowMessage(program_, AnyKeyMessage);
        ShowNotice(CopyFinishedNotice, colours_.panelFg);
        WaitKey(program_);
        return Feature::MainMenu;
    }

private:
    // The private range of database `letter`, its file closed again.
    PrivateRange MeasureDatabase(char letter)
    {
        DatabaseFiles& files = program_.files;
        files.CloseAllFiles();
        if (!files.database.Open(letter)) return {};
        // Before the copy is offered: a cut database gives only its whole records.
        NoticeDamagedDatabase(program_);
        return PrivateEntries(files.database);
    }

    long long Check()
    {
        long long private_bytes = 0;
        for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
            const char letter = DatabaseLetters[i];
            private_bytes += PrivateBytes(MeasureDatabase(letter));
            screen_.SetColour(FigureForeground, colours_.panelBg);
            screen_.Locate(FigureRow, 26);
            screen_.PrintText(std::string("WORTFIX") + letter);
            screen_.Locate(FigureRow, 42);
            screen_.PrintField("##", static_cast<long long>(i + 1));
            screen_.Locate(FigureRow, 48);
            screen_.PrintField("#######", private_bytes);
            program_.files.CloseAllFiles();
            program_.console.FlushThrottled();
        }
        return private_bytes;
    }

    // Each database with private entries gives them, in their order, to
    // records 1, 2, 3, ... of its export file; records beyond stay as they
    // were. No file is touched for a database without private entries.
    void Copy(const std::filesystem::path& directory)
    {
        DatabaseFiles& files = program_.files;
        for (const char letter : DatabaseLetters) {
            files.CloseAllFiles();
            if (files.database.Open(letter) && ExportPrivateEntries(files, directory) > 0)
                copied_.push_back(*ExportFileName(letter));
            files.CloseAllFiles();
            program_.console.FlushThrottled();
        }
    }

    // The screens keep the document's words; where the files went is said
    // on the shell's screen once the program has ended.
    void NoteWhereTheFilesAre()
    {
        if (copied_.empty()) return;
        std::string names;
        for (const std::string& name : copied_) names += (names.empty() ? "" : ", ") + name;
        const std::string note = "Die Privatbank steht in " + names + " im Verzeichnis " +
                                 program_.shell.export_directory.string() + ".";
        std::vector<std::string>& notes = program_.shell.closing_notes;
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
    }

    void ShowNotice(const Layout& notice, int foreground)
    {
        screen_.SetColour(foreground, colours_.panelBg);
        PrintTexts(screen_, notice);
    }

    Program& program_;
    Screen& screen_;
    const ColourScheme& colours_;
    std::vector<std::string> copied_;  // the export files written, in order
};

}  // namespace

std::filesystem::path ExportDirectory(std::string_view setting, const std::filesystem::path& start_directory)
{
    if (setting.empty()) return start_directory;
    return start_directory / std::filesystem::path(setting);  // an absolute setting stands for itself
}

std::filesystem::path ExportDirectorySetting(SettingsReader& settings)
{
    std::error_code no_current_directory;  // then the export names a relative path and fails there
    return ExportDirectory(settings.Text("WORTFIX_EXPORT_DIR", ""), std::filesystem::current_path(no_current_directory));
}

Feature ExportPrivate(Program& program) { return PrivateExport(program).Run(); }

}  // namespace wortfix
