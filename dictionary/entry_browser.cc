#include "dictionary/entry_browser.hh"

#include <string>

#include "base/codepage.hh"
#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

constexpr int CentreIndex = 9;
constexpr int BarColumn = 11;
constexpr int PointerColumn = 32;
constexpr int PointerBendColumn = 36;
constexpr int ExplanationRow = 13;  // where every pointer meets the box

// Records 2 to 100 hold the index, the header and reserved records: the
// list shows them blank.
bool Reserved(RecordNumber record) { return record > 1 && record < FirstDataRecord; }

const Layout PointerAtCentre{"Zeiger Mitte", {{13, 32, "<─────────┤"}}};
const Layout PointerFromAbove{"Zeiger von oben", {{13, 36, "└─────┤"}}};
const Layout PointerFromBelow{"Zeiger von unten", {{13, 36, "┌─────┤"}}};
// The parts whose row follows the bar.
const std::string BendFromAbove = Cp437("<───┐");
const std::string BendFromBelow = Cp437("<───┘");
const std::string Upright = Cp437("│");

class Browser {
public:
    explicit Browser(Program& program)
        : program_(program),
          screen_(program.TextScreen()),
          state_(program.search.state),
          list_(program.search.list),
          colour_(program.shell.ColourModeOn())
    {
    }

    void Build(BarPlacement placement)
    {
        for (int i = 1; i <= BrowseList::Rows; ++i) {
            BrowseRow& row = list_.Row(i);
            row.record = state_.ScanPosition - CentreIndex + i;
            // Below record 1 there is nothing to read (the private phase can
            // go on from record 1): such a row stays blank.
            row.entry = row.record < 1 ? EntryRecord{std::string(TermWidth, ' '), std::string(LineWidth, ' '),
                                                     std::string(LineWidth, ' '), std::string(LineWidth, ' ')}
                                       : program_.files.database.ReadRecord(row.record);
        }
        const ColourScheme& scheme = program_.shell.Colours();
        screen_.SetColour(scheme.listFg, scheme.listBg);
        for (int i = 1; i <= BrowseList::Rows; ++i) {
            BrowseRow& row = list_.Row(i);
            if (Reserved(row.record)) row.entry.term.clear();
            screen_.Locate(ListTopRow - 1 + i, ListColumn);
            screen_.PrintField(" " + TermFieldFormat() + " ", row.entry.term);
        }
        ShowMessage(program_, "Mit Pfeiltasten oder der Maus blättern !");
        WriteActionCell(program_, ActionText::Found, SearchScreenColours.lookup_status);
        list_.SelectedIndex = placement == BarPlacement::Centre ? CentreIndex
                              : placement == BarPlacement::Top  ? 1
                                                                : BrowseList::Rows;
    }

    BrowseResult Run()
    {
        Build(BarPlacement::Centre);
        for (;;) {
            ShowBar();
            WaitKeyOrMouse(program_);
            RemoveBar();
            const KeyCode& key = program_.shell.LastKey;
            if (key == Keys::F(3)) return MasterEnd();
            if (key == Keys::F(4)) return {BrowseAction::NextHit};
            if (key == Keys::F(5)) return {BrowseAction::Leave, Feature::StartSearch};
            if (key == Keys::F(6)) return {BrowseAction::Leave, Feature::CorrectEntry};
            if (key == Keys::Esc) {
                program_.files.CloseAllFiles();
                return {BrowseAction::Leave, Feature::MainMenu};
            }
            if (key == Keys::Up) {
                if (state_.ScanPosition < FirstDataRecord + 7) return MasterEnd();
                if (list_.SelectedIndex == 1) {
                    --state_.ScanPosition;
                    Build(BarPlacement::Top);
                } else if (Selected().record < FirstDataRecord + 1) {
                    list_.SelectedIndex = 1;
                } else {
                    --list_.SelectedIndex;
                }
            } else if (key == Keys::Down) {
                if (state_.MasterLast <= state_.ScanPosition + 7) return MasterEnd();
                if (list_.SelectedIndex == BrowseList::Rows) {
                    ++state_.ScanPosition;
                    Build(BarPlacement::Bottom);
                } else if (Selected().record < FirstDataRecord) {
                    list_.SelectedIndex = CentreIndex;
                } else {
                    ++list_.SelectedIndex;
                }
            }
        }
    }

private:
    BrowseRow& Selected() { return list_.Row(list_.SelectedIndex); }
    int SelectedRow() const { return list_.SelectedIndex + ListTopRow - 1; }

    BrowseResult MasterEnd()
    {
        state_.ScanPosition = state_.MasterLast;
        return {BrowseAction::MasterEnd};
    }

    void ShowBar()
    {
        BrowseRow& row = Selected();
        if (Reserved(row.record)) row.entry = EntryRecord{" ", " ", " ", " "};
        WriteCodeNumber(program_, row.record, SearchScreenColours.lookup_status);

        SetModeColour(screen_, BrowserColours.bar, colour_);
        screen_.Locate(SelectedRow(), BarColumn);
        screen_.PrintField(TermFieldFormat(), row.entry.term);

        SetModeColour(screen_, BrowserColours.pointer, colour_);
        DrawPointer(SelectedRow());
        ShowExplanation(program_, row.entry);
    }

    void DrawPointer(int bar_row)
    {
        if (bar_row == ExplanationRow) {
            PrintTexts(screen_, PointerAtCentre);
            return;
        }
        const bool above = bar_row < ExplanationRow;
        screen_.Locate(bar_row, PointerColumn);
        screen_.PrintText(above ? BendFromAbove : BendFromBelow);
        PrintTexts(screen_, above ? PointerFromAbove : PointerFromBelow);
        const int step = above ? 1 : -1;
        for (int row = bar_row + step; row != ExplanationRow; row += step) {
            screen_.Locate(row, PointerBendColumn);
            screen_.PrintText(Upright);
        }
    }

    void RemoveBar()
    {
        const ColourScheme& scheme = program_.shell.Colours();
        screen_.SetColour(scheme.listFg, scheme.listBg);
        screen_.Locate(SelectedRow(), BarColumn);
        screen_.PrintField(TermFieldFormat(), Selected().entry.term);

        SetModeColour(screen_, BrowserColours.pointer_gone, colour_);
        for (int row = ListTopRow; row < ListTopRow + ListRows; ++row) {
            screen_.Locate(row, PointerColumn);
            screen_.PrintText(std::string(10, ' '));
        }
    }

    Program& program_;
    Screen& screen_;
    SearchState& state_;
    BrowseList& list_;
    bool colour_;
};

}  // namespace

BrowseResult BrowseHit(Program& program) { return Browser(program).Run(); }

void BuildBrowseList(Program& program, BarPlacement placement) { Browser(program).Build(placement); }

}  // namespace wortfix
