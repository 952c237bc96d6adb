// The search screen on which the whole term search takes place: its window,
// boxes, headings and function-key texts, the three status cells, the wait
// window over it and the explanation box.
#pragma once

#include <string>
#include <string_view>

#include "records/entry_record.hh"
#include "records/record_file.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "screen/window_stack.hh"
#include "shell/program.hh"

namespace wortfix {

inline constexpr WindowDescription SearchScreenWindow{
    .name = "search screen", .top = 3, .left = 6, .height = 20, .width = 68, .frame = 2,
    .attribute = ModeAttribute(0x1E, 0x70), .shadow = 4, .explode = true};

inline constexpr WindowDescription WaitWindow{
    .top = 9, .left = 23, .height = 4, .width = 34, .frame = 2,
    .attribute = ModeAttribute(0x4F, 0x70), .shadow = 4, .explode = true};

// The list box: row i (1 to 16) of the list stands on screen row 4 + i.
inline constexpr int ListTopRow = 5;
inline constexpr int ListRows = 16;
inline constexpr int ListColumn = 10;  // 21 columns: a blank, the 19-column term, a blank

// The search field "SUCHE BEGRIFF".
inline constexpr int SearchFieldRow = 20;
inline constexpr int SearchFieldStart = 47;
inline constexpr int SearchFieldEnd = 65;

// The status cells on row 17: bank, action, and the code cell of database
// letter, second letter, "/" and the record number in four columns.
inline constexpr struct StatusCellPlaces {
    int row = 17;
    int bank_column = 43;
    int action_column = 54;
    int code_column = 63;
    int code_number_column = 66;
} StatusCells;

enum class BankText { Master, Private };                // "Stammbank ", "Privatbank"
enum class ActionText { Enter, Search, Found, Correct };  // "Vorgeben", " Suchen ", "Gefunden", " Ändern "

// Closes a search screen that a search before this one left on top, then
// opens the window and draws the empty screen with "Vorgeben" in the action
// cell and the message that asks for the term. Bank cell, code cell and
// search field stay blank.
void OpenSearchScreen(Program& program);
// Whether the top window of the stack is the search screen.
bool SearchScreenOnTop(const Program& program);

// Opens the wait window over the middle of the search screen; the caller
// closes it with CloseWindow.
void ShowWaitWindow(Program& program);

// The three explanation lines of entry, each filling the box's 27 columns.
void ShowExplanation(Program& program, const EntryRecord& entry);

// The PrintField formats of a term (19 columns) and an explanation line (27
// columns), in which the screens of the search print their fields.
const std::string& TermFieldFormat();
const std::string& LineFieldFormat();

// The status cells on row 17, in the colours the caller scans with.
void WriteBankCell(Program& program, BankText text, const ModeColours& status);
void WriteActionCell(Program& program, ActionText text, const ModeColours& status);
// The seven columns of the code cell: the database letter, the second
// letter and "/", and the record number in four columns; a number of five to
// seven digits takes the columns of as many of "/" and the letters as it
// needs, from the right, so that it never runs past the cell; one of more
// digits shows as "*******".
std::string CodeCellText(char database_letter, char second_letter, RecordNumber record);
// The code cell as CodeCellText gives it.
void WriteCodeCell(Program& program, char database_letter, char second_letter, RecordNumber record,
                   const ModeColours& status);
// Only the record number of the code cell, while it fits its four columns;
// else, and right after a number that did not, the whole cell with the
// letters of the lookup (SearchState).
void WriteCodeNumber(Program& program, RecordNumber record, const ModeColours& status);

}  // namespace wortfix
