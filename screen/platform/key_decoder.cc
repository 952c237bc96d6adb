#include "screen/platform/key_decoder.hh"

#include <charconv>
#include <optional>

#include "base/codepage.hh"

namespace wortfix {
namespace {

constexpr std::uint8_t Escape = 0x1B;
// Longer parameter strings belong to no key or mouse report.
constexpr std::size_t MaxParameterBytes = 32;

// Numeric parameters of a CSI/SS3 sequence; empty or unreadable ones are -1.
std::vector<int> Parameters(std::string_view text)
{
    std::vector<int> values;
    if (text.empty()) return values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(";:", start);
        const std::string_view field = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        int value = -1;
        const auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc{} || rest != field.data() + field.size()) value = -1;
        values.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

// ESC [ n ~ (and the rxvt variants with ^, @ and $ for modifiers).
std::optional<KeyCode> TildeKey(int number)
{
    switch (number) {
    case 1: case 7: return Keys::Home;
    case 2: return Keys::Insert;
    case 3: return Keys::Delete;
    case 4: case 8: return Keys::End;
    case 5: return Keys::PageUp;
    case 6: return Keys::PageDown;
    case 11: case 12: case 13: case 14: case 15: return Keys::F(number - 10);
    case 17: case 18: case 19: case 20: case 21: return Keys::F(number - 11);
    default: return std::nullopt;
    }
}

// Final letters shared by CSI and SS3 sequences.
std::optional<KeyCode> LetterKey(char final_byte)
{
    switch (final_byte) {
    case 'A': case 'a': return Keys::Up;
    case 'B': case 'b': return Keys::Down;
    case 'C': case 'c': return Keys::Right;
    case 'D': case 'd': return Keys::Left;
    case 'H': return Keys::Home;
    case 'F': return Keys::End;
    case 'P': case 'Q': case 'R': case 'S': return Keys::F(final_byte - 'P' + 1);
    default: return std::nullopt;
    }
}

void EmitKey(const KeyCode& key, std::vector<InputEvent>& out) { out.push_back(KeyEvent{key}); }

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out)
{
    for (const char byte : bytes) Step(static_cast<std::uint8_t>(byte), out);
}

void KeyDecoder::Timeout(std::vector<InputEvent>& out)
{
    if (state_ == State::Escape) EmitKey(Keys::Esc, out);
    Reset();
}

void KeyDecoder::Reset()
{
    state_ = State::Ground;
    sequence_.clear();
    overlong_ = false;
}

void KeyDecoder::Step(std::uint8_t byte, std::vector<InputEvent>& out)
{
    switch (state_) {
    case State::Ground:
        Ground(byte, out);
        return;

    case State::Escape:
        if (byte == '[') {
            state_ = State::Csi;
        } else if (byte == 'O') {
            state_ = State::Ss3;
        } else {
            // Esc followed by anything else was a lone Esc.
            EmitKey(Keys::Esc, out);
            Reset();
            Ground(byte, out);
        }
        return;

    case State::Csi:
        if (sequence_.empty() && !overlong_ && byte == '[') {
            state_ = State::LinuxFunction;
        } else if (sequence_.empty() && !overlong_ && byte == 'M') {
            state_ = State::X10Mouse;
        } else if (byte == '$' && !sequence_.empty() && sequence_.find_first_not_of("0123456789;") == std::string::npos) {
            // rxvt ends shifted editing keys with '$', elsewhere an intermediate byte.
            FinishCsi('$', out);
        } else if (byte >= 0x20 && byte <= 0x3F) {
            if (sequence_.size() < MaxParameterBytes) sequence_ += static_cast<char>(byte);
            else overlong_ = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            FinishCsi(static_cast<char>(byte), out);
        } else {
            // A control or 8-bit byte breaks the sequence off; the byte itself counts.
            Reset();
            Ground(byte, out);
        }
        return;

    case State::LinuxFunction:
        if (byte >= 'A' && byte <= 'E') {
            EmitKey(Keys::F(byte - 'A' + 1), out);
            Reset();
        } else if (byte >= 0x20 && byte <= 0x7E) {
            Reset();
        } else {
            Reset();
            Ground(byte, out);
        }
        return;

    case State::X10Mouse:
        sequence_ += static_cast<char>(byte);
        if (sequence_.size() == 3) {
            const int code = static_cast<std::uint8_t>(sequence_[0]) - 32;
            const int column = static_cast<std::uint8_t>(sequence_[1]) - 32;
            const int row = static_cast<std::uint8_t>(sequence_[2]) - 32;
            Reset();
            if (code >= 0) MouseReport(code, column, row, false, out);
        }
        return;

    case State::Ss3:
        if (byte >= 0x30 && byte <= 0x3F) {
            if (sequence_.size() < MaxParameterBytes) sequence_ += static_cast<char>(byte);
            else overlong_ = true;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            FinishSs3(static_cast<char>(byte), out);
        } else {
            Reset();
            Ground(byte, out);
        }
        return;

    case State::Utf8:
        if ((byte & 0xC0) != 0x80) {
            Reset();
            Ground(byte, out);
            return;
        }
        sequence_ += static_cast<char>(byte);
        if (sequence_.size() == utf8_length_) FinishUtf8(out);
        return;
    }
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<InputEvent>& out)
{
    if (byte == Escape) {
        state_ = State::Escape;
        return;
    }
    if (byte >= 0x80 && (charset_ == TerminalCharset::Latin1 || charset_ == TerminalCharset::Latin9)) {
        // 80-9F are the 8-bit controls, no keys.
        if (const auto character = DecodeEightBit(byte, charset_))
            if (const auto code = UnicodeToCp437(*character)) EmitKey(OrdinaryKey(*code), out);
        return;
    }
    if (byte >= 0x80) {
        // Lead bytes C2-F4 start a sequence; stray continuation and invalid
        // bytes are dropped.
        if (byte >= 0xC2 && byte <= 0xDF) utf8_length_ = 2;
        else if (byte >= 0xE0 && byte <= 0xEF) utf8_length_ = 3;
        else if (byte >= 0xF0 && byte <= 0xF4) utf8_length_ = 4;
        else return;
        state_ = State::Utf8;
        sequence_.assign(1, static_cast<char>(byte));
        return;
    }
    switch (byte) {
    case 0: return;  // a lone zero would read as half an extended key
    case 10: case 13: EmitKey(Keys::Enter, out); return;
    case 8: case 127: EmitKey(Keys::Backspace, out); return;
    default: EmitKey(OrdinaryKey(byte), out); return;
    }
}

void KeyDecoder::FinishUtf8(std::vector<InputEvent>& out)
{
    const auto decoded = DecodeUtf8(sequence_);
    Reset();
    if (!decoded) return;
    if (const auto code = UnicodeToCp437(decoded->character)) EmitKey(OrdinaryKey(*code), out);
}

void KeyDecoder::FinishCsi(char final_byte, std::vector<InputEvent>& out)
{
    const std::string parameters = sequence_;
    const bool overlong = overlong_;
    Reset();
    if (overlong) return;

    if (!parameters.empty() && parameters[0] >= 0x3C && parameters[0] <= 0x3F) {
        // Private sequences: of these only the SGR mouse report is input.
        if (parameters[0] != '<' || (final_byte != 'M' && final_byte != 'm')) return;
        const auto values = Parameters(std::string_view(parameters).substr(1));
        if (values.size() != 3 || values[0] < 0) return;
        MouseReport(values[0], values[1], values[2], final_byte == 'm', out);
        return;
    }
    // Intermediate bytes mark sequences that are no keys.
    if (parameters.find_first_of(" !\"#$%&'()*+,-./") != std::string::npos) return;

    const auto values = Parameters(parameters);
    const int first = values.empty() ? -1 : values[0];
    std::optional<KeyCode> key;
    switch (final_byte) {
    case '~': case '^': case '@': case '$': key = TildeKey(first); break;
    case 'Z': key = ExtendedKey(15); break;  // Shift+Tab
    default: key = LetterKey(final_byte); break;
    }
    if (key) EmitKey(*key, out);
}

void KeyDecoder::FinishSs3(char final_byte, std::vector<InputEvent>& out)
{
    const bool overlong = overlong_;
    Reset();
    if (overlong) return;
    if (const auto key = LetterKey(final_byte)) {
        EmitKey(*key, out);
        return;
    }
    // The numeric keypad in application mode.
    if (final_byte == 'M') EmitKey(Keys::Enter, out);
    else if (final_byte >= 'p' && final_byte <= 'y') EmitKey(OrdinaryKey(static_cast<std::uint8_t>('0' + final_byte - 'p')), out);
    else if (final_byte >= 'j' && final_byte <= 'o') EmitKey(OrdinaryKey(static_cast<std::uint8_t>("*+,-./"[final_byte - 'j'])), out);
}

void KeyDecoder::MouseReport(int code, int column, int row, bool released, std::vector<InputEvent>& out)
{
    if (code & (64 | 128)) return;  // wheel and the extra buttons
    const int button = code & 3;
    // The terminal counts 0 left, 1 middle, 2 right; the bits are left, right, middle.
    static constexpr int Bits[] = {1, 4, 2, 0};
    const int bit = Bits[button];
    if (code & 32) {
        // Motion names the held button, or 3 for none: it corrects lost reports.
        if (button == 3) held_buttons_ = 0;
        else held_buttons_ |= bit;
    } else if (button == 3) {
        held_buttons_ = 0;  // X10 release: it does not say which button
    } else if (released) {
        held_buttons_ &= ~bit;
    } else {
        held_buttons_ |= bit;
    }
    // Positions an encoding cannot carry come as zero or less: keep the last one.
    if (row >= 1 && column >= 1) {
        mouse_row_ = row;
        mouse_column_ = column;
    }
    out.push_back(MouseEvent{held_buttons_, mouse_row_, mouse_column_});
}

}  // namespace wortfix
