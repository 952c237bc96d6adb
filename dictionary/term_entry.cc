/*
 * Takes the search term from the user and hands it to the lookup. The term travels from the field
 * editor in form.FieldText through ValidateSearchTerm into program.search.state, from which
 * LookupTerm works. StartSearch handles one attempt only: after a wrong term it returns itself as
 * the next feature, so the retry starts on a freshly drawn screen.
 */
#include "dictionary/term_entry.hh"

#include "dictionary/search_screen.hh"
#include "dictionary/term_lookup.hh"
#include "records/database_files.hh"
#include "screen/layout.hh"
#include "shell/field_editor.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr WindowDescription TermErrorWindow{
    .top = 10, .left = 20, .height = 4, .width = 45, .frame = 2,
    .attribute = ModeAttribute(0x4F, 0x70), .shadow = 4, .explode = true, .sound = true};

const Layout FirstCharacterTexts{"Suchbegriff Fehler 1", {
    {11, 24, TermErrorTexts(TermError::FirstCharacter).first},
    {12, 24, TermErrorTexts(TermError::FirstCharacter).second},
}};
const Layout SecondCharacterTexts{"Suchbegriff Fehler 2", {
    {11, 24, TermErrorTexts(TermError::SecondCharacter).first},
    {12, 24, TermErrorTexts(TermError::SecondCharacter).second},
}};
const Layout TooShortTexts{"Suchbegriff Fehler 3", {
    {11, 24, TermErrorTexts(TermError::TooShort).first},
    {12, 24, TermErrorTexts(TermError::TooShort).second},
}};

const Layout& TextsOf(TermError error)
{
    switch (error) {
    case TermError::FirstCharacter: return FirstCharacterTexts;
    case TermError::SecondCharacter: return SecondCharacterTexts;
    // Stands for TooShort; None would land here too, but StartSearch calls only with a real error.
    default: return TooShortTexts;
    }
}

void ShowTermError(Program& program, TermError error)
{
    ShowMessage(program, " Mit beliebiger Taste zur Eingabe zurück !");
    program.windows.OpenWindow(TermErrorWindow, program.shell.ColourModeOn());
    PrintTexts(program.TextScreen(), TextsOf(error));  // in the window's own colours
    WaitKey(program);
    program.windows.CloseWindow();
}

}  // namespace

Feature StartSearch(Program& program)
{
    // Files that the feature before left open are closed before a new search begins.
    program.files.CloseAllFiles();
    OpenSearchScreen(program);

    FieldTable& form = program.shell.form;
    // Field data is indexed from 1, so the single field uses element 1 of each array.
    form.FieldCount = 1;
    form.FieldRow[1] = SearchFieldRow;
    form.FieldStart[1] = SearchFieldStart;
    form.FieldEnd[1] = SearchFieldEnd;
    form.FieldMode[1].assign(1, ' ');
    form.EnterEnds = 1;
    EditFields(program);
    // Checked before the text is used, so an abandoned entry is neither validated nor looked up.
    if (program.shell.LastKey == Keys::Esc) return Feature::MainMenu;

    Screen& screen = program.TextScreen();
    SetModeColour(screen, SearchScreenColours.lookup_status, program.shell.ColourModeOn());
    screen.Locate(SearchFieldRow, SearchFieldStart);
    // Prints the entered term again over its field, now in the lookup colours.
    screen.PrintText(form.FieldText);
    ShowMessage(program, " Bitte warten! Suche Begriff  ");
    program.console.Flush();

    // Has to succeed before LookupTerm, which reads the database letter and the second letter from
    // this state.
    const TermError error = ValidateSearchTerm(form.FieldText, program.search.state);
    if (error != TermError::None) {
        ShowTermError(program, error);
        return Feature::StartSearch;
    }
    return LookupTerm(program);
}

}  // namespace wortfix
