/*
 * Runs EditFields on scripted keys and checks the screen, the last key and the text handed back. A
 * test first draws its fields and fills the field table, then queues the keys, one script step
 * each, and starts the editor, which returns at a key that ends the edit. Field texts are compared
 * as code page bytes padded to the full width, because a field is a fixed run of screen cells.
 */
#include "shell/field_editor.hh"

#include "tests/support/shell_fixture.hh"

namespace wortfix {
namespace {

struct FieldEditorTest : ShellFixture {
    // One letters-only field at row 20, columns 47 to 65, holding `text`.
    void SearchField(const std::string& text, const std::string& mode = " ")
    {
        DrawFields({{20, 47, 65, text}}, mode);
        // Must come after DrawFields, which resets the whole table. The editor puts it back to 0,
        // so it is set anew for each edit.
        shell.form.EnterEnds = 1;
    }

    struct FieldPlace {
        int row, start, end;
        std::string text;
    };
    // The table counts fields from 1, hence i + 1. It receives only places and mode; the text goes
    // to the screen alone. It is converted before padding, so that one byte is one cell: columns
    // 47 to 65 make 65 - 47 + 1 = 19.
    void DrawFields(const std::vector<FieldPlace>& fields, const std::string& mode)
    {
        FieldTable& form = shell.form;
        form = FieldTable{};
        form.FieldCount = static_cast<int>(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto& f = fields[i];
            form.FieldRow[i + 1] = f.row;
            form.FieldStart[i + 1] = f.start;
            form.FieldEnd[i + 1] = f.end;
            form.FieldMode[i + 1] = mode;
            std::string padded = Cp437(f.text);
            padded.resize(static_cast<std::size_t>(f.end - f.start + 1), ' ');
            console.screen().SetColour(7, 1);
            console.screen().Locate(f.row, f.start);
            console.screen().PrintText(padded);
        }
    }

    // The last key must be one that ends the edit, or the editor is left waiting with the script
    // used up.
    void Type(const std::vector<KeyCode>& keys)
    {
        std::vector<Step> script;
        for (const KeyCode& key : keys) script.push_back(Key(key));
        Script(script);
        EditFields(program);
    }

    std::string Field(int row = 20, int start = 47, int end = 65) const { return RowText(row, start, end - start + 1); }
    static std::string Padded(const std::string& utf8, std::size_t width = 19)
    {
        std::string text = Cp437(utf8);
        text.resize(width, ' ');
        return text;
    }
};

TEST_F(FieldEditorTest, EditingCasesOnTheSearchField)
{
    const struct {
        std::string initial;
        std::vector<KeyCode> keys;
        std::string result;
    } cases[] = {
        // overwrite, then Backspace pulls the rest left and blanks the last cell
        {"HAUS", {OrdinaryKey('m'), Keys::Enter}, "mAUS"},
        {"HAUS", {OrdinaryKey('m'), Keys::Backspace, Keys::Enter}, "AUS"},
        {"HAUS", {Keys::Insert, OrdinaryKey('X'), Keys::Enter}, "XHAUS"},
        {"HAUS", {Keys::Delete, Keys::Enter}, "AUS"},
        {"HAUS", {Keys::Right, Keys::Right, Keys::Delete, Keys::Enter}, "HAS"},
        {"HAUS", {Keys::Backspace, Keys::Enter}, "HAUS"},
        {"HAUS", {Keys::Left, OrdinaryKey('M'), Keys::Enter}, "MAUS"},
        // letters-only: digits, full stop and hyphen refused; ß, Ü and blank accepted
        {"", {OrdinaryKey('1'), OrdinaryKey('.'), OrdinaryKey('-'), OrdinaryKey(0xE1), OrdinaryKey(0x9A), OrdinaryKey(' '), OrdinaryKey('a'), Keys::Enter}, "ßÜ a"},
        // up and down in a one-field form re-enter the field at its first column
        {"ABC", {Keys::Right, Keys::Down, OrdinaryKey('X'), Keys::Right, Keys::Up, OrdinaryKey('Y'), Keys::Enter}, "YBC"},
    };
    // Each edit starts at the first column and overwriting: were the Insert of an earlier case
    // still on, M typed on HAUS would give MHAUS instead of MAUS.
    for (const auto& c : cases) {
        SearchField(c.initial);
        Type(c.keys);
        EXPECT_EQ(Field(), Padded(c.result)) << c.initial;
        EXPECT_EQ(shell.form.FieldText, Padded(c.result));
        EXPECT_EQ(shell.LastKey, Keys::Enter);
        EXPECT_EQ(shell.form.EnterEnds, 0);
    }
}

TEST_F(FieldEditorTest, InsertLosesTheLastCellAndTypingOnTheEndStaysThere)
{
    SearchField("ABCDEFGHIJKLMNOPQRS");
    Type({Keys::Insert, OrdinaryKey('x'), Keys::Enter});
    EXPECT_EQ(Field(), Cp437("xABCDEFGHIJKLMNOPQR"));

    SearchField("");
    // Eighteen steps lead from column 47 to 65, the last one. The cursor stays there, so b
    // replaces a and c replaces b.
    std::vector<KeyCode> keys(18, Keys::Right);
    for (const char c : std::string("abc")) keys.push_back(OrdinaryKey(static_cast<std::uint8_t>(c)));
    keys.push_back(Keys::Enter);
    Type(keys);
    EXPECT_EQ(Field(), std::string(18, ' ') + "c");
}

TEST_F(FieldEditorTest, RefusalsSoundTwoTonesAndChangeNothing)
{
    SearchField("HAUS");
    Type({OrdinaryKey('1'), Keys::F(1), Keys::Tab, Keys::Enter});
    EXPECT_EQ(Field(), Padded("HAUS"));
    // One refusal is 600 and then 800, a tick each. The digit, F1 and Tab are refused in a
    // letters-only field, which makes six tones.
    const std::vector<RecordedTone> refusal = {{600, 1}, {800, 1}};
    std::vector<RecordedTone> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), refusal.begin(), refusal.end());
    EXPECT_EQ(speaker.tones, expected);
}

TEST_F(FieldEditorTest, ModeAAcceptsPrintableCharactersAndIgnoresOtherKeysSilently)
{
    DrawFields({{12, 43, 69, "alt"}}, "A");
    shell.form.EnterEnds = 1;
    // Home must not move the cursor, or the ä would replace the 1. Three accepted characters
    // overwrite the three of "alt".
    Type({OrdinaryKey('1'), OrdinaryKey('.'), Keys::F(1), Keys::Home, Keys::Tab, OrdinaryKey(127), OrdinaryKey(0x84),
          Keys::Enter});
    EXPECT_EQ(Field(12, 43, 69), Padded("1.ä", 27));
    EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(FieldEditorTest, CursorMovesBetweenFieldsWithWrapAndRepaintsTheFieldLeft)
{
    DrawFields({{12, 43, 69, "eins"}, {13, 43, 69, "zwei"}, {14, 43, 69, "drei"}}, "A");
    shell.form.EnterEnds = 0;
    // Up wraps from field 1 to 3 and Down from 3 to 1; with EnterEnds at 0, Enter moves on to
    // field 2 instead of ending, and F2 ends the edit. A step written as a lambda looks at the
    // screen while the editor waits, and must push a key itself so that the editor goes on.
    Script({Key(Keys::Up),
            [this](HeadlessTerminal& t) {
                // Field 3 is current, field 1 shows in the colours of a field that is not current.
                EXPECT_EQ(console.screen().At(14, 44).attribute, 0x70);
                EXPECT_EQ(console.screen().At(12, 43).attribute, 0x17);
                // 0xF0 is the 0x70 of the current field with the blink bit added, which marks the
                // cursor.
                EXPECT_EQ(console.screen().At(14, 43), (Cell{'d', 0xF0}));
                t.PushKey(OrdinaryKey('D'));
            },
            Key(Keys::Down), Key(OrdinaryKey('E')), Key(Keys::Enter), Key(OrdinaryKey('Z')), Key(Keys::F(2))});
    EditFields(program);
    EXPECT_EQ(Field(12, 43, 69), Padded("Eins", 27));
    EXPECT_EQ(Field(13, 43, 69), Padded("Zwei", 27));
    EXPECT_EQ(Field(14, 43, 69), Padded("Drei", 27));
    EXPECT_EQ(shell.LastKey, Keys::F(2));
    // FieldText holds the field that was current at the end, here the second.
    EXPECT_EQ(shell.form.FieldText, Padded("Zwei", 27));
    for (int row = 12; row <= 14; ++row) EXPECT_EQ(console.screen().At(row, 43).attribute, 0x17);
}

TEST_F(FieldEditorTest, BlankUnderTheCursorShowsABlinkingBlockThatGoesAwayAfterwards)
{
    SearchField("AB");
    Script({Key(Keys::Right), Key(Keys::Right),
            [this](HeadlessTerminal& t) {
                // Column 49 is the first blank after AB. Character 254 may stand there only as
                // long as the cursor does; if the blank did not come back, the block would remain
                // in the field's text.
                EXPECT_EQ(console.screen().At(20, 49), (Cell{254, 0xF0}));
                EXPECT_EQ(console.screen().At(20, 48), (Cell{'B', 0x70}));
                t.PushKey(Keys::Right);
            },
            [this](HeadlessTerminal& t) {
                EXPECT_EQ(console.screen().At(20, 49), (Cell{' ', 0x70}));
                t.PushKey(Keys::Esc);
            }});
    EditFields(program);
    EXPECT_EQ(shell.LastKey, Keys::Esc);
    EXPECT_EQ(Field(), Padded("AB"));
}

TEST_F(FieldEditorTest, MonochromeFieldsThatAreNotCurrentAreBlackOnGrey)
{
    UseMode("M");
    SearchField("HAUS");
    Type({Keys::Enter});
    // After the edit no field is current. Mode M then shows 0x70, where the colour test above
    // expects 0x17.
    EXPECT_EQ(console.screen().At(20, 47).attribute, 0x70);
}

}  // namespace
}  // namespace wortfix
