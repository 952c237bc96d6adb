/*
 * Draws the search screen and repaints its parts while a search runs. OpenSearchScreen lays down
 * frame, blank list, headings and key texts in that order, and the later functions overwrite
 * single cells or boxes of it. Nothing here keeps a copy of what is shown; WriteCodeNumber even
 * reads a character back from the screen to learn what the code cell holds. Positions are absolute
 * screen places, so the layout tables here and the constants in the header have to change
 * together.
 */
#include "dictionary/search_screen.hh"

#include <array>
#include <string>

#include "base/codepage.hh"
#include "records/search_session.hh"
#include "screen/mode_colours.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

// Each line begins with a blank in column 8, so the left border stands in column 9 and the list
// interior covers columns 10 to 30, the 21 columns from ListColumn. On the right, row 17 leaves
// 10, 8 and 7 columns from 43, 54 and 63, which are the columns of StatusCells.
const Layout SearchScreenFrame{"Suchmaske Rahmen", {
    {4, 8, " ┌─────────────────────┐          ┌───────────────────────────┐"},
    {5, 8, " │                     │          │                           │"},
    {6, 8, " │                     │          │                           │"},
    {7, 8, " │                     │          │                           │"},
    {8, 8, " │                     │          │                           │"},
    {9, 8, " │                     │          │                           │"},
    {10, 8, " │                     │          └───────────────────────────┘"},
    {11, 8, " │                     │          ┌───────────────────────────┐"},
    {12, 8, " │                     │          │                           │"},
    {13, 8, " │                     │          │                           │"},
    {14, 8, " │                     │          │                           │"},
    {15, 8, " │                     │          └───────────────────────────┘"},
    {16, 8, " │                     │          ┌──────────┬────────┬───────┐"},
    {17, 8, " │                     │          │          │        │       │"},
    {18, 8, " │                     │          └──────────┴────────┴───────┘"},
    {19, 8, " │                     │              ┌───────────────────┐    "},
    {20, 8, " │                     │              │                   │    "},
    {21, 8, " └─────────────────────┘              └───────────────────┘    "},
}};

// The box titles lie on border rows of the frame (4, 11, 16 and 19), so they replace part of a
// line and have to be printed after it.
const Layout SearchScreenHeadings{"Suchmaske Überschriften", {
    {4, 17, "MENÜ 1"},
    {4, 54, "MENÜ 2"},
    {11, 51, "ERLÄUTERUNG"},
    {16, 43, "BIBLIOTHEK"},
    {16, 55, "AKTION"},
    {16, 64, "CODE"},
    {19, 50, "SUCHE BEGRIFF"},
    {5, 43, "F3="},
    {6, 43, "F4="},
    {7, 43, "F5="},
    {8, 43, "F6="},
    {9, 43, "ESC"},
}};

// Every key text is padded to 23 columns, 47 to 69, which ends it just inside the right border.
// The three blank lines give the interior of the explanation box the key text colour.
const Layout SearchScreenKeyTexts{"Suchmaske Funktionstasten", {
    {5, 47, "Suche in Privatbank    "},
    {6, 47, "Suche nächsten Treffer "},
    {7, 47, "Suchbegriff neu setzen "},
    {8, 47, "Erläuterung korrigieren"},
    {9, 47, "E N D E  und  Hauptmenü"},
    {12, 43, "                           "},
    {13, 43, "                           "},
    {14, 43, "                           "},
}};

const Layout WaitWindowTexts{"Suche Wartefenster", {
    {10, 30, "--- Bitte warten ---"},
    {11, 30, "       Suche        "},
}};

// First interior cell of the explanation box, whose top border is on row 11; the three lines take
// rows 12 to 14.
constexpr int ExplanationRow = 12;
constexpr int ExplanationColumn = 43;

const std::string& BankCellText(BankText text)
{
    // The enumerator's value is the index, so the order must follow BankText. Both texts are ten
    // columns wide, the width of the cell, so either one covers the other completely.
    static const std::array<std::string, 2> Texts = {Cp437("Stammbank "), Cp437("Privatbank")};
    return Texts.at(static_cast<std::size_t>(text));
}

const std::string& ActionCellText(ActionText text)
{
    // In the order of ActionText, each padded to the eight columns of its cell.
    static const std::array<std::string, 4> Texts = {Cp437("Vorgeben"), Cp437(" Suchen "), Cp437("Gefunden"),
                                                     Cp437(" Ändern ")};
    return Texts.at(static_cast<std::size_t>(text));
}

// A string field of `width` columns: "\" and "\" around blanks.
std::string StringField(std::size_t width)
{
    // Needs a width of at least 1, since front and back of an empty string are undefined. A width
    // of 4 gives a backslash, two blanks and a backslash, so the marks count as part of the width.
    std::string format(width, ' ');
    format.front() = '\\';
    format.back() = '\\';
    return format;
}

void SetStatusColour(Program& program, const ModeColours& status)
{
    SetModeColour(program.TextScreen(), status, program.shell.ColourModeOn());
}

}  // namespace

bool SearchScreenOnTop(const Program& program)
{
    // The number of open windows is also the number of the top one; with none open there is no
    // record to ask for.
    const int level = program.windows.OpenCount();
    if (level == 0) return false;
    // Only the top window is compared. While another window covers the search screen the answer is
    // false, and OpenSearchScreen would then put a second screen above both.
    return program.windows.Record(level).name == SearchScreenWindow.name;
}

void OpenSearchScreen(Program& program)
{
    // A new search replaces the screen of the one before instead of piling
    // another window on it.
    if (SearchScreenOnTop(program)) program.windows.CloseWindow();

    Screen& screen = program.TextScreen();
    const bool colour = program.shell.ColourModeOn();
    program.windows.OpenWindow(SearchScreenWindow, colour);

    SetModeColour(screen, SearchScreenColours.frame, colour);
    // The frame lines carry blanks for the box interiors, so whatever was printed there earlier
    // would be wiped out; this has to be the first text in the window.
    PrintTexts(screen, SearchScreenFrame);

    const ColourScheme& scheme = program.shell.Colours();
    screen.SetColour(scheme.listFg, scheme.listBg);
    // Fills rows 5 to 20 with the list colours; row 21, the bottom border, is left alone.
    for (int row = ListTopRow; row < ListTopRow + ListRows; ++row) {
        screen.Locate(row, ListColumn);
        screen.PrintText(std::string(21, ' '));
    }

    SetModeColour(screen, SearchScreenColours.heading, colour);
    PrintTexts(screen, SearchScreenHeadings);

    ShowMessage(program, "Suchtext eingeben! <┘=START,  ESC=ABBRUCH");

    SetModeColour(screen, SearchScreenColours.key_text, colour);
    PrintTexts(screen, SearchScreenKeyTexts);
    WriteActionCell(program, ActionText::Enter, SearchScreenColours.key_text);
}

void ShowWaitWindow(Program& program)
{
    program.windows.OpenWindow(WaitWindow, program.shell.ColourModeOn());
    Screen& screen = program.TextScreen();
    screen.SetColour(program.shell.Colours().alertFg, program.shell.Colours().alertBg);
    PrintTexts(screen, WaitWindowTexts);
    // The notice stands for the whole scan that follows: it must be on the
    // terminal now, not only once the scan has run a flush interval.
    program.console.Flush();
}

void ShowExplanation(Program& program, const EntryRecord& entry)
{
    Screen& screen = program.TextScreen();
    const ColourScheme& scheme = program.shell.Colours();
    // Colour mode fixes the foreground at 12 and takes only the background from the scheme;
    // otherwise both come from the scheme.
    if (program.shell.ColourModeOn()) {
        screen.SetColour(12, scheme.fieldBg);
    } else {
        screen.SetColour(scheme.fieldFg, scheme.fieldBg);
    }
    const std::string* lines[] = {&entry.line1, &entry.line2, &entry.line3};
    for (int i = 0; i < 3; ++i) {
        // Each line goes out through the full 27-column field, so a short or empty line also
        // replaces what an earlier entry left on that row.
        screen.Locate(ExplanationRow + i, ExplanationColumn);
        screen.PrintField(LineFieldFormat(), *lines[i]);
    }
}

const std::string& TermFieldFormat()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::string format = StringField(TermWidth);
    return format;
}

const std::string& LineFieldFormat()
{
    static const std::string format = StringField(LineWidth);
    return format;
}

void WriteBankCell(Program& program, BankText text, const ModeColours& status)
{
    SetStatusColour(program, status);
    program.TextScreen().Locate(StatusCells.row, StatusCells.bank_column);
    program.TextScreen().PrintText(BankCellText(text));
}

void WriteActionCell(Program& program, ActionText text, const ModeColours& status)
{
    SetStatusColour(program, status);
    program.TextScreen().Locate(StatusCells.row, StatusCells.action_column);
    program.TextScreen().PrintText(ActionCellText(text));
}

namespace {

// Three columns for the two letters and the slash plus CodeDigits for the number: columns 63 to
// 69.
constexpr int CodeCellWidth = 7;
constexpr int CodeDigits = 4;

// Counts characters by the same measure as CodeCellText, so both agree on where the wide form
// begins: 9999 is narrow, 10000 is wide.
bool IsWideNumber(RecordNumber record) { return std::to_string(record).size() > CodeDigits; }

}  // namespace

std::string CodeCellText(char database_letter, char second_letter, RecordNumber record)
{
    const char letters[] = {database_letter, second_letter, '/'};
    const std::string digits = std::to_string(record);
    if (digits.size() <= CodeDigits) return std::string(letters, 3) + FormatField("####", record);
    // Must come before the subtraction below, which is unsigned: with eight digits, 7 - 8 would
    // wrap to a huge length and read far past the three letters.
    if (digits.size() > CodeCellWidth) return std::string(CodeCellWidth, '*');
    // Keeps as many leading characters as the digits leave room for. With letters A and B, 12345
    // leaves two and gives "AB12345", 123456 gives "A123456", and seven digits leave none.
    return std::string(letters, CodeCellWidth - digits.size()) + digits;
}

void WriteCodeCell(Program& program, char database_letter, char second_letter, RecordNumber record,
                   const ModeColours& status)
{
    SetStatusColour(program, status);
    Screen& screen = program.TextScreen();
    screen.Locate(StatusCells.row, StatusCells.code_column);
    screen.PrintText(CodeCellText(database_letter, second_letter, record));
}

void WriteCodeNumber(Program& program, RecordNumber record, const ModeColours& status)
{
    Screen& screen = program.TextScreen();
    // A wide number takes the letters' columns, and a narrow one after it
    // gives them back: the cell is written whole, with the letters of the
    // lookup whose code the cell shows.
    const auto last_letter = screen.CharAt(StatusCells.row, StatusCells.code_number_column - 1);
    // Column 65 holds the slash while the number is narrow. A five-digit number already reaches
    // it, and so do the asterisks, so a digit or an asterisk there means that the letters have
    // been overwritten and must be restored.
    const bool wide_shown = (last_letter >= '0' && last_letter <= '9') || last_letter == '*';
    if (IsWideNumber(record) || wide_shown) {
        const SearchState& state = program.search.state;
        WriteCodeCell(program, state.DatabaseLetter, state.SecondLetter, record, status);
        return;
    }
    SetStatusColour(program, status);
    // Touches columns 66 to 69 only; the letters and the slash keep the colours they were written
    // in.
    screen.Locate(StatusCells.row, StatusCells.code_number_column);
    screen.PrintField("####", static_cast<long long>(record));
}

}  // namespace wortfix
