/*
 * Runs the form that takes new private terms in one window. Each pass lets the user fill four
 * screen fields, reads the text back from the screen cells, shows the database it would go to and
 * asks by menu what to do with it. The screen itself holds the typed text between passes, so
 * redrawing the form is what discards it. Run in AddTermsVisit loops over these steps until a menu
 * choice leads to the main menu, and Store is the one step that writes a record.
 */
#include "maintenance/add_terms.hh"

#include <array>
#include <optional>
#include <string>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "records/entry_record.hh"
#include "records/letter_rules.hh"
#include "records/lock_wait.hh"
#include "records/private_library.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "shell/field_editor.hh"
#include "shell/lock_wait_message.hh"
#include "shell/menu_selector.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription AddTermsWindow{
    .top = 4, .left = 8, .height = 19, .width = 63, .frame = 11,
    .attribute = ModeAttribute(0x17, 0x70), .shadow = 4, .explode = true};

// The boxes must agree with EntryFields and the status columns below: the term box has its inner
// cells in columns 15 to 33 of row 14, the explanation box in columns 38 to 64 of rows 14 to 16.
const Layout FormTexts{"Privat-Bibliothek erweitern", {
    {5, 26, "╔═══════════════════════════╗"},
    {6, 26, "║                           ║"},
    {7, 26, "║                           ║"},
    {8, 26, "╚═══════════════════════════╝"},
    {9, 26, "                             "},
    {10, 26, "                             "},
    {11, 14, "╔═══════════════════╗  ╔═══════════════════════════╗"},
    {12, 14, "║    Suchbegriff    ║  ║ Erläuterungen zum Begriff ║"},
    {13, 14, "╟───────────────────╢  ╟───────────────────────────╢"},
    {14, 14, "║                   ║  ║                           ║"},
    {15, 14, "╚═══════════════════╝  ║                           ║"},
    {16, 14, "                       ║                           ║"},
    {17, 14, "                       ╚═══════════════════════════╝"},
    {19, 14, "  ╔BIBLIOTHEK╦══BANK══╦═SATZ═╦══════BEGRIFF══════╗  "},
    {20, 14, "  ║  Privat  ║        ║ ---- ║                   ║  "},
    {21, 14, "  ╚══════════╩════════╩══════╩═══════════════════╝  "},
}};

const Layout HeadingTexts{"Privat-Bibliothek erweitern: Überschrift", {
    {6, 27, "     Privat-Bibliothek     "},
    {7, 27, "         erweitern         "},
}};

// The four cells of the status line, blank but for the library's name.
const Layout StatusCells{"Privat-Bibliothek erweitern: Statuszeile", {
    {20, 17, "  Privat  "},
    {20, 28, "        "},
    {20, 37, "      "},
    {20, 44, "                   "},
}};

constexpr int StatusRow = 20;
constexpr int BankColumn = 28;
// One column right of the SATZ cell's left edge (the cell covers 37 to 42), so that four digits
// stand in 38 to 41.
constexpr int RecordColumn = 38;
constexpr int TermColumn = 44;

// Both end columns belong to the field, so its width is end - start + 1.
struct FormField {
    int row;
    int start;
    int end;
};
// The term, then the three lines of its explanation.
constexpr std::array<FormField, 4> EntryFields{{{14, 15, 33}, {14, 38, 64}, {15, 38, 64}, {16, 38, 64}}};

constexpr const char* FormMessage = " Daten eingeben!  ESC-Taste =MENÜ-Auswahl";
constexpr const char* RefusalMessage = " Erstes Zeichen muss ein Buchstabe sein!";
constexpr const char* WriteRefusalMessage = "Schreibschutz! Eintrag nicht gespeichert.";
constexpr const char* NotStoredMessage = " Nicht gespeichert: Datenbank belegt!";

// The order of the lines must follow EntryChoice, because Run casts the menu's result straight to
// that type; StoredMenu and StoredChoice are tied in the same way.
const std::array<std::string, 3> EntryMenu = {
    Cp437("    Zurück  zur Eingabe    "),
    Cp437("     Begriff speichern     "),
    Cp437("       A B B R U C H       "),
};
const std::array<std::string, 2> StoredMenu = {
    Cp437("    Nächste Eingabe    "),
    Cp437("        E N D E        "),
};

enum class EntryChoice { StartAgain = 1, Store = 2, Abort = 3 };
enum class StoredChoice { Next = 1, End = 2 };

class AddTermsVisit {
public:
    explicit AddTermsVisit(Program& program)
        : program_(program), screen_(program.TextScreen()), colour_(program.shell.ColourModeOn())
    {
    }

    // Loops over form, menu and store. StartAgain and a successful store come back with a blank
    // form; a refused or unsuccessful store comes back with the typed text.
    Feature Run()
    {
        program_.windows.OpenWindow(AddTermsWindow, colour_);
        bool fresh_form = true;
        for (;;) {
            if (fresh_form) {
                ShowMessage(program_, FormMessage);
                DrawForm();
            }
            // Set back on every pass, so only the two failure branches below keep the text, and
            // only for the pass that follows them.
            fresh_form = true;
            EditEntry();
            // A copy taken before the menus appear, so Store works on the text as typed, whatever
            // is drawn on the screen afterwards.
            const EntryRecord entry = ReadEntry();
            const char letter = DatabaseLetterOf(entry.term);
            ShowTarget(entry, letter);

            // Inside the switch, continue starts the next pass of the outer loop, while break
            // leaves only the switch and goes on to the store.
            switch (static_cast<EntryChoice>(ChooseFromMenu(program_, EntryMenu))) {
            case EntryChoice::StartAgain: continue;
            case EntryChoice::Abort: return Feature::MainMenu;
            case EntryChoice::Store: break;
            }
            // Checked only once the user wants to store, so an entry without a database can still
            // be restarted or aborted without a refusal.
            if (!IsDatabaseLetter(letter)) {
                Refuse();
                fresh_form = false;  // back to the typed text, to put it right
                continue;
            }
            if (!Store(entry)) {
                fresh_form = false;  // nothing typed is lost
                continue;
            }
            if (static_cast<StoredChoice>(ChooseFromMenu(program_, StoredMenu)) == StoredChoice::End) return Feature::MainMenu;
        }
    }

private:
    // Later texts overwrite earlier cells, so the frame has to come first; heading, status cells
    // and blank fields then go into it in their own colours.
    void DrawForm()
    {
        SetModeColour(screen_, AddTermsColours.form, colour_);
        PrintTexts(screen_, FormTexts);
        SetModeColour(screen_, AddTermsColours.heading, colour_);
        PrintTexts(screen_, HeadingTexts);
        SetModeColour(screen_, AddTermsColours.status, colour_);
        PrintTexts(screen_, StatusCells);
        SetModeColour(screen_, AddTermsColours.blank_field, colour_);
        for (const FormField& field : EntryFields) {
            screen_.Locate(field.row, field.start);
            screen_.PrintText(std::string(static_cast<std::size_t>(field.end - field.start + 1), ' '));
        }
    }

    // Fills the shell's shared field table anew on every pass, since the correction screen uses
    // the same table with other fields and another count.
    void EditEntry()
    {
        FieldTable& form = program_.shell.form;
        form.FieldCount = static_cast<int>(EntryFields.size());
        for (std::size_t i = 0; i < EntryFields.size(); ++i) {
            // The table counts from 1: the term goes to slot 1, the explanation lines to slots 2
            // to 4.
            form.FieldRow[i + 1] = EntryFields[i].row;
            form.FieldStart[i + 1] = EntryFields[i].start;
            form.FieldEnd[i + 1] = EntryFields[i].end;
            form.FieldMode[i + 1].assign(1, 'A');
        }
        form.EnterEnds = 0;
        EditFields(program_);
    }

    // What stands in the fields, trailing blanks included.
    EntryRecord ReadEntry() const
    {
        std::array<std::string, 4> texts;
        for (std::size_t i = 0; i < EntryFields.size(); ++i) {
            const FormField& field = EntryFields[i];
            for (int column = field.start; column <= field.end; ++column)
                texts[i] += static_cast<char>(screen_.CharAt(field.row, column));
        }
        return {texts[0], texts[1], texts[2], texts[3]};
    }

    // Previews where the entry would go. Without a valid letter the bank field is printed from an
    // empty text, which clears a name left by an earlier pass. The upper-case term is for display
    // only; the entry keeps its own spelling.
    void ShowTarget(const EntryRecord& entry, char letter)
    {
        SetModeColour(screen_, AddTermsColours.status, colour_);
        screen_.Locate(StatusRow, BankColumn);
        screen_.PrintField("\\      \\", IsDatabaseLetter(letter) ? std::string("WORTFIX") + letter : "");
        screen_.Locate(StatusRow, TermColumn);
        screen_.PrintField("\\                 \\", UpperCase(entry.term));
    }

    // The message stays up during the next edit, because Run skips FormMessage when it keeps the
    // typed text.
    void Refuse(const char* message = RefusalMessage)
    {
        ShowMessage(program_, message);
        program_.console.Tone(600, 1);
        program_.console.Tone(800, 1);
    }

    // False when the entry was not stored and stays in the form: the file
    // system refuses the write (a read-only data directory, no permission),
    // which the user can put right outside and store again, or the user gave
    // up waiting for the database that another process held. Any other
    // failure ends the program as every failing file does.
    bool Store(const EntryRecord& entry)
    {
        std::optional<AddedEntry> added;
        try {
            // Lives only inside the try block, so it is already gone when a handler below puts up
            // its own message.
            MessageLineLockWait wait(program_);
            added = AddPrivateEntry(program_.files, entry);
        } catch (const LockAbandoned&) {
            program_.files.CloseAllFiles();
            ShowMessage(program_, NotStoredMessage);
            program_.console.Beep();
            return false;
        } catch (const FileError& error) {
            // Only a refused write is handled here; the bare throw passes every other file error
            // on unchanged.
            if (!IsWriteRefusal(error.ErrorNumber())) throw;
            program_.files.CloseAllFiles();
            Refuse(WriteRefusalMessage);
            return false;
        }
        if (!added) return true;  // IsDatabaseLetter(letter) was checked
        const RecordNumber stored = added->record;

        // The number the entry received, blinking in the SATZ cell (five
        // digits from one column further left once there are that many, six
        // over the whole cell, more as asterisks: never past the cell).
        SetModeColour(screen_, AddTermsColours.new_record, colour_);
        // 1234 fills columns 38 to 41, 12345 fills 37 to 41 and 123456 fills 37 to 42, the whole
        // cell.
        screen_.Locate(StatusRow, stored > 9999 ? RecordColumn - 1 : RecordColumn);
        if (stored > 99999) screen_.PrintText(FormatFittedField("######", stored));
        else screen_.PrintField(stored > 9999 ? "#####" : "####", stored);
        return true;
    }

    Program& program_;
    Screen& screen_;
    bool colour_;
};

}  // namespace

// The visit object lives only for this call, so its flags and references never carry over to the
// next visit.
Feature AddTerms(Program& program) { return AddTermsVisit(program).Run(); }

}  // namespace wortfix
