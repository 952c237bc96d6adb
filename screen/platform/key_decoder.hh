// Decoding of the bytes a terminal sends into key and mouse events: UTF-8,
// the xterm, VT220 and linux-console key sequences, SGR and X10 mouse reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/input_event.hh"
#include "screen/platform/terminal_charset.hh"

namespace wortfix {

// Pure: no I/O and no clock; the caller decides when a pending ESC has waited
// long enough and then calls Timeout.
//
// Keys arrive in LastKey coding: a character (UTF-8, or one byte of Latin-1
// or Latin-9) becomes its CP437 code (characters CP437 lacks are dropped); CR and LF are Enter, DEL and BS are
// Backspace; extended keys become zero plus scan code. Sequences the decoder
// does not know are dropped whole; an ESC followed by a byte that starts no
// sequence is the Esc key, and the byte counts on its own. Mouse reports are read in both the SGR
// (ESC [ < b ; x ; y M/m) and the X10 (ESC [ M b x y) encoding; the decoder
// keeps the held buttons across reports, and wheel reports are dropped.
class KeyDecoder {
public:
    // The character set the terminal sends; ASCII terminals are read as UTF-8.
    explicit KeyDecoder(TerminalCharset charset = TerminalCharset::Utf8) : charset_(charset) {}


    // Decodes bytes, appending finished events to `out`. An incomplete
    // sequence at the end stays pending and continues with the next call.
    void Feed(std::string_view bytes, std::vector<InputEvent>& out);

    // A sequence has begun and waits for more bytes.
    bool Pending() const { return state_ != State::Ground; }

    // No more bytes came in time: a lone ESC is the Esc key, any other
    // unfinished sequence is dropped.
    void Timeout(std::vector<InputEvent>& out);

private:
    enum class State { Ground, Escape, Csi, LinuxFunction, X10Mouse, Ss3, Utf8 };

    void Step(std::uint8_t byte, std::vector<InputEvent>& out);
    void Ground(std::uint8_t byte, std::vector<InputEvent>& out);
    void FinishCsi(char final_byte, std::vector<InputEvent>& out);
    void FinishSs3(char final_byte, std::vector<InputEvent>& out);
    void FinishUtf8(std::vector<InputEvent>& out);
    void MouseReport(int code, int column, int row, bool released, std::vector<InputEvent>& out);
    void Reset();

    TerminalCharset charset_;
    State state_ = State::Ground;
    std::string sequence_;       // parameter bytes, UTF-8 bytes or X10 report bytes so far
    bool overlong_ = false;      // the parameters outgrew any known sequence
    std::size_t utf8_length_ = 0;
    int held_buttons_ = 0;
    int mouse_row_ = 1;
    int mouse_column_ = 1;
};

}  // namespace wortfix
