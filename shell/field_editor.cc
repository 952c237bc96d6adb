#include "shell/field_editor.hh"

#include <cassert>

#include "records/term_query.hh"
#include "shell/key_input.hh"

namespace wortfix {
namespace {

constexpr int CurrentForeground = 0, CurrentBackground = 7;
constexpr int CursorForeground = 16, CursorBackground = 7;
constexpr std::uint8_t CursorBlock = 254;

bool IsPrintable(std::uint8_t code) { return code >= 32 && code != 127; }

class FieldEditor {
public:
    explicit FieldEditor(Program& program)
        : program_(program), form_(program.shell.form), screen_(program.TextScreen())
    {
    }

    void Run()
    {
        assert(form_.FieldCount >= 1 && form_.FieldCount <= FieldTable::MaxFields);
        field_ = 1;
        bool insert_mode = false;
        EnterField();
        for (;;) {
            const std::uint8_t under_cursor = ShowCursor();
            WaitKey(program_);
            HideCursor(under_cursor);
            const KeyCode key = program_.shell.LastKey;
            if (key == Keys::F(2) || key == Keys::Esc) {
                LeaveField();
                return;
            }
            if (key == Keys::Right) {
                if (column_ != End()) ++column_;
            } else if (key == Keys::Left) {
                if (column_ != Start()) --column_;
            } else if (key == Keys::Down || (key == Keys::Enter && form_.EnterEnds != 1)) {
                LeaveField();
                field_ = field_ == form_.FieldCount ? 1 : field_ + 1;
                EnterField();
            } else if (key == Keys::Up) {
                LeaveField();
                field_ = field_ == 1 ? form_.FieldCount : field_ - 1;
                EnterField();
            } else if (key == Keys::Insert) {
                insert_mode = !insert_mode;
            } else if (key == Keys::Delete) {
                ShiftLeftFrom(column_);
            } else if (key == Keys::Backspace) {
                if (column_ != Start()) {
                    ShiftLeftFrom(column_ - 1);
                    --column_;
                }
            } else if (key == Keys::Enter) {
                form_.EnterEnds = 0;
                LeaveField();
                return;
            } else {
                TypeCharacter(key, insert_mode);
            }
        }
    }

private:
    int Row() const { return form_.FieldRow[static_cast<std::size_t>(field_)]; }
    int Start() const { return form_.FieldStart[static_cast<std::size_t>(field_)]; }
    int End() const { return form_.FieldEnd[static_cast<std::size_t>(field_)]; }
    bool AcceptsAll() const { return form_.FieldMode[1] == "A"; }

    void Write(int column, std::uint8_t character)
    {
        screen_.Locate(Row(), column);
        screen_.PrintText(std::string(1, static_cast<char>(character)));
    }

    void EnterField()
    {
        screen_.SetColour(CurrentForeground, CurrentBackground);
        for (int column = Start(); column <= End(); ++column) Write(column, screen_.CharAt(Row(), column));
        column_ = Start();
    }

    void LeaveField()
    {
        form_.FieldText.clear();
        for (int column = Start(); column <= End(); ++column)
            form_.FieldText += static_cast<char>(screen_.CharAt(Row(), column));
        if (program_.shell.ColourModeOn()) screen_.SetColour(7, 1);
        else screen_.SetColour(0, 7);
        for (int column = Start(); column <= End(); ++column) Write(column, screen_.CharAt(Row(), column));
    }

    std::uint8_t ShowCursor()
    {
        const std::uint8_t under = screen_.CharAt(Row(), column_);
        screen_.SetColour(CursorForeground, CursorBackground);
        Write(column_, under < 33 ? CursorBlock : under);
        return under;
    }

    void HideCursor(std::uint8_t under)
    {
        screen_.SetColour(CurrentForeground, CurrentBackground);
        Write(column_, under == CursorBlock || under < 33 ? ' ' : under);
    }

    // The characters right of `from` move one column left; the field's last
    // cell receives a blank.
    void ShiftLeftFrom(int from)
    {
        screen_.SetColour(CurrentForeground, CurrentBackground);
        for (int column = from; column < End(); ++column) Write(column, screen_.CharAt(Row(), column + 1));
        Write(End(), ' ');
    }

    void TypeCharacter(const KeyCode& key, bool insert_mode)
    {
        const bool single = key.size() == 1;
        const auto code = static_cast<std::uint8_t>(key[0]);
        if (AcceptsAll()) {
            // Control characters and extended keys that are no editing keys
            // would put unreadable bytes into the field: ignored.
            if (!single || !IsPrintable(code)) return;
        } else if (!single || !IsLetterKey(code)) {
            program_.console.Tone(600, 1);
            program_.console.Tone(800, 1);
            return;
        }
        screen_.SetColour(CurrentForeground, CurrentBackground);
        if (insert_mode)
            for (int column = End(); column > column_; --column) Write(column, screen_.CharAt(Row(), column - 1));
        Write(column_, code);
        if (column_ != End()) ++column_;
    }

    Program& program_;
    FieldTable& form_;
    Screen& screen_;
    int field_ = 1;
    int column_ = 1;
};

}  // namespace

bool IsLetterKey(std::uint8_t code) { return IsSearchFieldCharacter(static_cast<char>(code)); }

void EditFields(Program& program) { FieldEditor(program).Run(); }

}  // namespace wortfix
