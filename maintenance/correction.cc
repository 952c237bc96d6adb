#include "maintenance/correction.hh"

#include <array>
#include <optional>
#include <string>

#include "base/codepage.hh"
#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/explanation_correction.hh"
#include "records/lock_wait.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "shell/field_editor.hh"
#include "shell/key_input.hh"
#include "shell/lock_wait_message.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

const Layout CorrectionHelp{"Korrektur Hilfe", {
    {5, 43, "  *** Korrektur-Hilfe ***  "},
    {6, 43, "1) Begriff auswählen und   "},
    {7, 43, "   mit <┘ ENTER markieren  "},
    {8, 43, "2) Die Korrektur vornehmen "},
    {9, 43, "3) F2=Speichern,ESC=Abbruch"},
}};

constexpr int CentreIndex = 9;
constexpr int MarkerColumn = 32;
constexpr int TermColumn = 11;
constexpr int LineRow = 12;  // line k on row 11 + k
constexpr int LineStart = 43;
constexpr int LineEnd = LineStart + static_cast<int>(LineWidth) - 1;

int RowOf(int index) { return ListTopRow - 1 + index; }

class Correction {
public:
    explicit Correction(Program& program)
        : program_(program),
          screen_(program.TextScreen()),
          list_(program.search.list),
          letter_(program.search.state.DatabaseLetter),
          colour_(program.shell.ColourModeOn()),
          scheme_(program.shell.Colours())
    {
    }

    Feature Run()
    {
        ShowMessage(program_, SelectMessage);
        WriteActionCell(program_, ActionText::Correct, CorrectionColours.action);
        screen_.SetColour(scheme_.listFg, scheme_.listBg);
        PrintTexts(screen_, CorrectionHelp);
        int mark = CentreIndex;
        for (;;) {
            ShowMark(mark);
            SetModeColour(screen_, CorrectionColours.wait, colour_);
            WaitKey(program_);
            RemoveMark(mark);
            if (refusal_shown_) {
                ShowMessage(program_, SelectMessage);
                refusal_shown_ = false;
            }
            const KeyCode& key = program_.shell.LastKey;
            if (key == Keys::Esc) return Feature::MainMenu;
            if (key == Keys::Down) {
                mark = MarkBelow(list_, mark);
            } else if (key == Keys::Enter) {
                if (Correctable(list_.Row(mark).record)) return Edit(list_.Row(mark));
                Refuse();
            } else {
                mark = MarkAbove(list_, mark);
            }
        }
    }

private:
    static constexpr const char* SelectMessage = " Bitte Auswählen!       ESC=ABBRUCH ";

    void ShowMark(int mark)
    {
        const BrowseRow& row = list_.Row(mark);
        SetModeColour(screen_, CorrectionColours.marker, colour_);
        screen_.Locate(RowOf(mark), MarkerColumn);
        screen_.PrintText(Marker());
        screen_.SetColour(scheme_.alertFg, scheme_.alertBg);
        screen_.Locate(RowOf(mark), TermColumn);
        screen_.PrintField(TermFieldFormat(), row.entry.term);
        PrintLines(row.entry);
    }

    void RemoveMark(int mark)
    {
        screen_.Locate(RowOf(mark), MarkerColumn);
        screen_.PrintText(std::string(9, ' '));
        screen_.SetColour(scheme_.listFg, scheme_.listBg);
        screen_.Locate(RowOf(mark), TermColumn);
        screen_.PrintField(TermFieldFormat(), list_.Row(mark).entry.term);
    }

    void PrintLines(const EntryRecord& entry)
    {
        const std::array<const std::string*, 3> lines = {&entry.line1, &entry.line2, &entry.line3};
        for (int k = 0; k < 3; ++k) {
            screen_.Locate(LineRow + k, LineStart);
            screen_.PrintField(LineFieldFormat(), *lines[static_cast<std::size_t>(k)]);
        }
    }

    static const std::string& Marker()
    {
        static const std::string text = Cp437("<──Ändere");
        return text;
    }

    // Only an entry can be corrected: an index, header or reserved record,
    // or a row beyond the end of the file, would be overwritten or the file
    // grown with a hole.
    bool Correctable(RecordNumber n)
    {
        if (n < FirstDataRecord) return false;
        DatabaseFiles& files = program_.files;
        files.CloseAllFiles();
        if (!files.database.Open(letter_)) return false;
        const RecordNumber count = files.database.RecordCount();
        files.CloseAllFiles();
        return n <= count;
    }

    void Refuse()
    {
        ShowMessage(program_, "Hier kein Eintrag! Bitte anderen wählen.");
        program_.console.Beep();
        refusal_shown_ = true;
    }

    Feature Edit(const BrowseRow& row)
    {
        const RecordNumber record = row.record;
        ShowMessage(program_, " F2=SPEICHERN,    ESC=ABBRUCH ");
        SetModeColour(screen_, CorrectionColours.edit_line, colour_);
        PrintLines(row.entry);
        WriteCodeNumber(program_, record, CorrectionColours.record_number);

        FieldTable& form = program_.shell.form;
        form.FieldCount = 3;
        for (std::size_t k = 1; k <= 3; ++k) {
            form.FieldRow[k] = LineRow - 1 + static_cast<int>(k);
            form.FieldStart[k] = LineStart;
            form.FieldEnd[k] = LineEnd;
            form.FieldMode[k].assign(1, 'A');
        }
        form.EnterEnds = 0;
        for (;;) {
            EditFields(program_);
            if (program_.shell.LastKey == Keys::Esc) return Feature::MainMenu;
            if (const auto done = Store(row)) return *done;
            // Given up while another held the file: the typed lines stay,
            // to be stored again or left with Esc.
            ShowMessage(program_, NotStoredMessage);
            program_.console.Beep();
        }
    }

    static constexpr const char* NotStoredMessage = "Nicht gespeichert! F2=NOCHMAL ESC=ABBRUCH";

    // What stands on the screen is stored: the 27 cells of each line,
    // trailing blanks included. Nothing when the user gave up waiting for
    // the file that another process held.
    std::optional<Feature> Store(const BrowseRow& row)
    {
        std::array<std::string, 3> lines;
        for (int k = 0; k < 3; ++k)
            for (int column = LineStart; column <= LineEnd; ++column)
                lines[static_cast<std::size_t>(k)] += static_cast<char>(screen_.CharAt(LineRow + k, column));

        DatabaseFiles& files = program_.files;
        files.CloseAllFiles();
        CorrectionResult result = CorrectionResult::Refused;
        try {
            MessageLineLockWait wait(program_);
            if (files.database.Open(letter_)) result = CorrectExplanation(files.database, row.record, row.entry.term, lines);
        } catch (const LockAbandoned&) {
            files.CloseAllFiles();
            return std::nullopt;
        }
        files.CloseAllFiles();
        if (result != CorrectionResult::Stored) {
            // The file was rewritten since the list was read: the record no
            // longer holds this entry, and a fresh search shows what it holds.
            ShowMessage(program_, "Datei geändert, nicht gespeichert. Taste!");
            program_.console.Beep();
            WaitKey(program_);
        }
        return Feature::StartSearch;
    }

    Program& program_;
    Screen& screen_;
    BrowseList& list_;
    const char letter_;
    const bool colour_;
    const ColourScheme& scheme_;
    bool refusal_shown_ = false;
};

}  // namespace

int MarkAbove(const BrowseList& list, int index)
{
    if (RowOf(index) == ListTopRow + 1 || list.Row(index).record < FirstDataRecord + 1) return BrowseList::Rows;
    return index - 1;
}

int MarkBelow(const BrowseList& list, int index)
{
    if (index == BrowseList::Rows)
        return list.Row(BrowseList::Rows).record == FirstDataRecord + 7 ? CentreIndex : 2;
    return index + 1;
}

Feature CorrectEntry(Program& program) { return Correction(program).Run(); }

}  // namespace wortfix
