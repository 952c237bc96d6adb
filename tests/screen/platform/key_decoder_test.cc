/*
 * Feeds byte streams as terminals send them to KeyDecoder and compares the events it appends with
 * the expected keys and mouse reports. Most cases are table rows that one parameterised test runs
 * through Decode, which gives each row a fresh decoder and a closing timeout. The tests at the end
 * drive a decoder themselves, to look at its state between calls, to try the key strings of real
 * terminal descriptions, or to choose an eight-bit charset.
 */
#include "screen/platform/key_decoder.hh"
#include "screen/platform/terminal_description.hh"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace wortfix {

// Has to stand in wortfix itself: GoogleTest finds PrintTo by argument-dependent lookup in the
// event's namespace, which does not reach into the unnamed namespace below.
void PrintTo(const KeyEvent& event, std::ostream* os)
{
    *os << "Key(";
    // Codes are printed as numbers since a key may contain a zero byte. The inner cast makes 0x84
    // appear as 132, not as -124 where char is signed.
    for (const char c : event.key) *os << ' ' << static_cast<int>(static_cast<std::uint8_t>(c));
    *os << " )";
}

void PrintTo(const MouseEvent& event, std::ostream* os)
{
    *os << "Mouse(buttons " << event.buttons << ", row " << event.row << ", column " << event.column << ")";
}

namespace {

using Events = std::vector<InputEvent>;

InputEvent K(const KeyCode& key) { return KeyEvent{key}; }
// Takes the code page 437 code the program works with, not the byte received: ä arrives as two
// UTF-8 bytes and is expected as C(0x84).
InputEvent C(std::uint8_t code) { return KeyEvent{OrdinaryKey(code)}; }
// Row comes before column here, whereas the reports carry the column first: ESC [ < 0;10;5 M is
// M(1, 5, 10).
InputEvent M(int buttons, int row, int column) { return MouseEvent{buttons, row, column}; }

struct Case {
    // Becomes part of the test's name, so it must be unique within its table and consist of
    // letters and digits.
    const char* name;
    std::vector<std::string> chunks;  // one Feed call each
    Events expected;
};

// Feeds the chunks in order and, like the terminal when no more bytes come,
// ends with a timeout.
Events Decode(const std::vector<std::string>& chunks)
{
    KeyDecoder decoder;
    Events out;
    for (const auto& chunk : chunks) decoder.Feed(chunk, out);
    // Settles what is still open: a lone ESC becomes the Esc key, while an unfinished sequence or
    // half a UTF-8 character yields nothing.
    decoder.Timeout(out);
    return out;
}

std::string CaseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesBytesIntoEvents)
{
    EXPECT_EQ(Decode(GetParam().chunks), GetParam().expected);
}

// Modifiers are dropped, so Ctrl+Up, ESC [ 1;5 A, is plain Up. The last row compares with literal
// scan codes, because the other rows would also pass if a Keys constant itself were wrong.
const Case ExtendedKeys[] = {
    {"ArrowsNormal", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, {K(Keys::Up), K(Keys::Down), K(Keys::Left), K(Keys::Right)}},
    {"ArrowsApplication", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, {K(Keys::Up), K(Keys::Down), K(Keys::Left), K(Keys::Right)}},
    {"ArrowsWithModifiers", {"\x1b[1;5A\x1b[1;2B\x1b[1;3D\x1b[1;6C"},
     {K(Keys::Up), K(Keys::Down), K(Keys::Left), K(Keys::Right)}},
    {"HomeEndAllEncodings", {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
     {K(Keys::Home), K(Keys::End), K(Keys::Home), K(Keys::End), K(Keys::Home), K(Keys::End), K(Keys::Home),
      K(Keys::End)}},
    {"EditingKeys", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
     {K(Keys::Insert), K(Keys::Delete), K(Keys::PageUp), K(Keys::PageDown)}},
    {"EditingKeysWithModifiers", {"\x1b[3;5~\x1b[5;2~\x1b[2$"}, {K(Keys::Delete), K(Keys::PageUp), K(Keys::Insert)}},
    {"FunctionKeysXterm", {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
     {K(Keys::F(1)), K(Keys::F(2)), K(Keys::F(3)), K(Keys::F(4)), K(Keys::F(5)), K(Keys::F(6)), K(Keys::F(7)),
      K(Keys::F(8)), K(Keys::F(9)), K(Keys::F(10))}},
    {"FunctionKeysVt220", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
     {K(Keys::F(1)), K(Keys::F(2)), K(Keys::F(3)), K(Keys::F(4)), K(Keys::F(5))}},
    {"FunctionKeysLinuxConsole", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
     {K(Keys::F(1)), K(Keys::F(2)), K(Keys::F(3)), K(Keys::F(4)), K(Keys::F(5))}},
    {"FunctionKeysWithModifiers", {"\x1b[1;2P\x1b[1;5S\x1b[15;2~\x1b[21;5~"},
     {K(Keys::F(1)), K(Keys::F(4)), K(Keys::F(5)), K(Keys::F(10))}},
    {"KeypadApplicationMode", {"\x1bOM\x1bOp\x1bOy\x1bOk"}, {K(Keys::Enter), C('0'), C('9'), C('+')}},
    {"ShiftTab", {"\x1b[Z"}, {K(ExtendedKey(15))}},
    {"ScanCodes", {"\x1b[A\x1b[6~\x1b[21~"}, {K(ExtendedKey(72)), K(ExtendedKey(81)), K(ExtendedKey(68))}},
};
INSTANTIATE_TEST_SUITE_P(Extended, KeyDecoderTable, testing::ValuesIn(ExtendedKeys),
                         CaseName);

// Bad input costs only its own bytes: in "a\xc3z" the cut-off lead byte vanishes and the z
// survives. Some literals are split because a hex escape would swallow a following a or b as
// another digit, and the one with a zero byte needs its length given.
const Case OrdinaryKeys[] = {
    {"EnterFromCrAndLf", {"\r\n"}, {K(Keys::Enter), K(Keys::Enter)}},
    {"BackspaceFromBsAndDel", {"\b\x7f"}, {K(Keys::Backspace), K(Keys::Backspace)}},
    {"TabAndText", {"a\tZ 1"}, {C('a'), K(Keys::Tab), C('Z'), C(' '), C('1')}},
    {"ControlKeysPass", {"\x01\x1a"}, {C(1), C(26)}},
    {"ZeroByteDropped", {std::string("a\0b", 3)}, {C('a'), C('b')}},
    {"Umlauts", {"äöüÄÖÜß"}, {C(0x84), C(0x94), C(0x81), C(0x8E), C(0x99), C(0x9A), C(0xE1)}},
    {"Cp437Symbols", {"é§½░"}, {C(0x82), C(0x15), C(0xAB), C(0xB0)}},
    {"CharacterWithoutCp437Dropped", {"a€b😀c"}, {C('a'), C('b'), C('c')}},
    {"Utf8SplitAcrossFeeds", {"x\xc3", "\xa4y", "\xe2\x94", "\x80"}, {C('x'), C(0x84), C('y'), C(0xC4)}},
    {"InvalidUtf8Dropped", {"\xff\x80" "a\xc3z\xc0\xaf" "b\xed\xa0\x80"}, {C('a'), C('z'), C('b')}},
    {"Utf8CutByTimeoutDropped", {"\xc3"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Ordinary, KeyDecoderTable, testing::ValuesIn(OrdinaryKeys),
                         CaseName);

// What ESC means depends on what came before. Directly after another ESC it turns the first into
// the Esc key, but within an open sequence such as ESC [ 12 it only discards that sequence.
// Dropped sequences must vanish whole, since a leftover digit or final letter would show up as
// typed text.
const Case EscapeHandling[] = {
    {"LoneEscAtTimeout", {"\x1b"}, {K(Keys::Esc)}},
    {"EscThenSequence", {"\x1b\x1b[A"}, {K(Keys::Esc), K(Keys::Up)}},
    {"EscThenSequenceInLaterFeed", {"\x1b", "\x1b[B"}, {K(Keys::Esc), K(Keys::Down)}},
    {"EscThenEsc", {"\x1b\x1b"}, {K(Keys::Esc), K(Keys::Esc)}},
    {"EscThenCharacter", {"\x1bx"}, {K(Keys::Esc), C('x')}},
    {"SequenceSplitAcrossFeeds", {"\x1b", "[", "1", "5", "~"}, {K(Keys::F(5))}},
    {"UnknownSequencesDropped", {"\x1b[23~\x1b[200~\x1b[E\x1b[G\x1b[?1;2c\x1b[>0;1c\x1b[1;2;3M\x1b[[Zq"}, {C('q')}},
    {"IntermediateSequenceDropped", {"\x1b[1 qz"}, {C('z')}},
    {"FocusReportsDropped", {"\x1b[I\x1b[Ok"}, {C('k')}},
    {"UnknownSs3Dropped", {"\x1bOXa\x1bO5Eb"}, {C('a'), C('b')}},
    {"OverlongSequenceDroppedWhole", {"\x1b[" + std::string(200, '1') + "~x"}, {C('x')}},
    {"ControlByteBreaksSequence", {"\x1b[1\r"}, {K(Keys::Enter)}},
    {"EscBreaksSequence", {"\x1b[12\x1b[A"}, {K(Keys::Up)}},
    {"UnfinishedSequenceDroppedAtTimeout", {"\x1b[1;5"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Escape, KeyDecoderTable, testing::ValuesIn(EscapeHandling),
                         CaseName);

// Builds a report in the older mouse encoding, where code, column and row are one byte each with
// 32 added. Column 10 and row 5 become '*' and '%', the bytes spelled out in X10SplitAcrossFeeds.
// Column 200 becomes byte 232, which the decoder must not treat as the start of a UTF-8 character.
std::string X10(int code, int column, int row)
{
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

// Expected buttons are a mask: 1 left, 2 right, 4 middle, while the reports number them 0 left, 1
// middle, 2 right and add 32 for motion. In SgrRightAndMiddleBits the mask goes 2, then 2 + 4 = 6,
// then 4 once right is released, then 0. An X10 release, code 3, names no button and so clears the
// whole mask, and motion with code 35 does the same.
const Case MouseReports[] = {
    {"SgrLeftPressMoveRelease", {"\x1b[<0;10;5M\x1b[<32;11;6M\x1b[<0;11;6m"}, {M(1, 5, 10), M(1, 6, 11), M(0, 6, 11)}},
    {"SgrRightAndMiddleBits", {"\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<2;1;1m\x1b[<1;1;1m"},
     {M(2, 1, 1), M(6, 1, 1), M(4, 1, 1), M(0, 1, 1)}},
    {"SgrMotionWithoutButtons", {"\x1b[<35;40;12M\x1b[<35;41;12M"}, {M(0, 12, 40), M(0, 12, 41)}},
    {"SgrMotionCorrectsLostReports", {"\x1b[<34;3;4M\x1b[<35;3;5M"}, {M(2, 4, 3), M(0, 5, 3)}},
    {"SgrModifiersIgnored", {"\x1b[<16;2;2M\x1b[<4;2;2m"}, {M(1, 2, 2), M(0, 2, 2)}},
    {"SgrBeyond80x25", {"\x1b[<35;300;120M"}, {M(0, 120, 300)}},
    {"SgrSplitAcrossFeeds", {"\x1b[<0;1", "0;5", "M"}, {M(1, 5, 10)}},
    {"X10PressMoveRelease", {X10(0, 10, 5) + X10(32, 12, 5) + X10(3, 12, 5)}, {M(1, 5, 10), M(1, 5, 12), M(0, 5, 12)}},
    {"X10RightMiddle", {X10(2, 1, 1) + X10(1, 2, 1)}, {M(2, 1, 1), M(6, 1, 2)}},
    {"X10ReleaseClearsAll", {X10(0, 1, 1) + X10(2, 1, 1) + X10(3, 1, 1)}, {M(1, 1, 1), M(3, 1, 1), M(0, 1, 1)}},
    {"X10MotionWithoutButtons", {X10(35, 7, 8)}, {M(0, 8, 7)}},
    {"X10HighCoordinates", {X10(35, 200, 60)}, {M(0, 60, 200)}},
    {"X10SplitAcrossFeeds", {"\x1b[M", " ", "*", "%"}, {M(1, 5, 10)}},
    {"X10UnreportablePositionKeepsLast", {X10(35, 7, 8) + std::string("\x1b[M#\0\0", 6)}, {M(0, 8, 7), M(0, 8, 7)}},
    {"WheelIgnored", {"\x1b[<64;5;5M\x1b[<65;5;5M" + X10(64, 5, 5) + X10(65, 5, 5) + "\x1b[<0;5;5M"}, {M(1, 5, 5)}},
    {"WheelDoesNotTouchHeldButtons", {"\x1b[<0;5;5M\x1b[<65;5;5M\x1b[<32;6;5M"}, {M(1, 5, 5), M(1, 5, 6)}},
    {"MouseAmongKeys", {"a\x1b[<0;3;4Mb"}, {C('a'), M(1, 4, 3), C('b')}},
    {"MalformedSgrDropped", {"\x1b[<0;5M\x1b[<;;M\x1b[<0;1;2;3Mx"}, {C('x')}},
};
INSTANTIATE_TEST_SUITE_P(Mouse, KeyDecoderTable, testing::ValuesIn(MouseReports),
                         CaseName);

TEST(KeyDecoder, LoneEscWaitsForTimeout)
{
    KeyDecoder decoder;
    Events out;
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.Pending());
    decoder.Timeout(out);
    EXPECT_EQ(out, Events{K(Keys::Esc)});
    EXPECT_FALSE(decoder.Pending());
    // The Esc has been delivered, so a second timeout must not deliver it again.
    decoder.Timeout(out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(KeyDecoder, PendingOnlyWhileASequenceIsOpen)
{
    KeyDecoder decoder;
    Events out;
    decoder.Feed("a", out);
    EXPECT_FALSE(decoder.Pending());
    decoder.Feed("\x1b[1", out);
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("~", out);
    EXPECT_FALSE(decoder.Pending());
    // The first half of ü counts as pending too, not only an escape sequence. The second byte
    // completes it to 0x81.
    decoder.Feed("\xc3", out);
    EXPECT_TRUE(decoder.Pending());
    decoder.Feed("\xbc", out);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(out, (Events{C('a'), K(Keys::Home), C(0x81)}));
}

TEST(KeyDecoder, HeldButtonsSurviveInterleavedKeys)
{
    KeyDecoder decoder;
    Events out;
    decoder.Feed("\x1b[<0;1;1M", out);
    decoder.Feed("x\x1b[A", out);
    decoder.Feed("\x1b[<35;2;1M", out);
    ASSERT_EQ(out.size(), 4u);
    // The motion report says that no button is down, which overrides the press remembered from the
    // first report.
    EXPECT_EQ(out[3], M(0, 1, 2));
    out.clear();
    // Right is pressed and then a lone ESC times out. The timeout must leave the held button
    // alone, so the following motion with left adds 1 to 2 and gives 3.
    decoder.Feed("\x1b[<2;2;1M\x1b", out);
    decoder.Timeout(out);
    decoder.Feed("\x1b[<32;3;1M", out);
    EXPECT_EQ(out, (Events{M(2, 1, 2), K(Keys::Esc), M(3, 1, 3)}));
}

// tmux and screen send keys in encodings of their own (Home ESC [ 1 ~, End
// ESC [ 4 ~), the Linux console F1-F5 as ESC [ [ A-E: every key a
// description names arrives as that key.
TEST(KeyDecoder, DecodesTheKeysTheTerminalDescriptionsName)
{
    const struct {
        const char* capability;
        KeyCode key;
    } keys[] = {
        {"kf1", Keys::F(1)},   {"kf2", Keys::F(2)},   {"kf3", Keys::F(3)},     {"kf4", Keys::F(4)},
        {"kf5", Keys::F(5)},   {"kf6", Keys::F(6)},   {"kf7", Keys::F(7)},     {"kf8", Keys::F(8)},
        {"kf9", Keys::F(9)},   {"kf10", Keys::F(10)}, {"khome", Keys::Home},   {"kend", Keys::End},
        {"kpp", Keys::PageUp}, {"knp", Keys::PageDown}, {"kich1", Keys::Insert}, {"kdch1", Keys::Delete},
        {"kcuu1", Keys::Up},   {"kcud1", Keys::Down}, {"kcub1", Keys::Left},   {"kcuf1", Keys::Right},
    };
    for (const char* type : {"xterm-256color", "xterm", "tmux-256color", "screen-256color", "screen", "linux"}) {
        // TerminalString takes no terminal type and answers from the loaded description, so
        // loading has to come first in each round. A type that is not installed stops the test
        // here.
        ASSERT_EQ(LoadTerminalDescription(type), DescriptionLoad::Loaded) << type;
        for (const auto& [capability, key] : keys) {
            const std::string sequence = TerminalString(capability);
            ASSERT_FALSE(sequence.empty()) << type << " " << capability;
            // Comparing the whole list also catches a sequence that yields its key plus stray
            // characters.
            EXPECT_EQ(Decode({sequence}), Events{K(key)}) << type << " " << capability;
        }
    }
}

TEST(KeyDecoder, ReadsLatinBytesInAnEightBitLocale)
{
    // Both charsets have ä, ß and Ö at the same bytes, so one expectation serves for both.
    for (const TerminalCharset charset : {TerminalCharset::Latin1, TerminalCharset::Latin9}) {
        KeyDecoder decoder(charset);
        Events out;
        // 0x9B must vanish by itself: read as the one-byte form of ESC [, it would combine with
        // the A into cursor up. The literal is split before the A because A is a hex digit.
        decoder.Feed("\xE4\xDF\xD6\x9B" "A\x1bOP", out);  // ä ß Ö, an 8-bit control, A, F1
        EXPECT_EQ(out, (Events{C(0x84), C(0xE1), C(0x99), C('A'), K(Keys::F(1))}));
    }
}

}  // namespace
}  // namespace wortfix
