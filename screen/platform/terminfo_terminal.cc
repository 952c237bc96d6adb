#include "screen/platform/terminfo_terminal.hh"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "screen/platform/terminal_description.hh"
#include "screen/platform/terminal_restore.hh"

namespace wortfix {
namespace {

// Any-motion tracking (1003) in the SGR encoding (1006) where the terminal
// has it; multiplexers whose descriptions name the X10 encoding forward SGR
// reports too, and a terminal without it keeps sending X10 reports.
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

constexpr char Place[] = "TerminfoTerminal";
constexpr char Remedy[] = "z. B. TERM=xterm-256color";

bool active = false;  // one terminal at a time

void WriteRaw(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Keys byte for byte, at once, without echo; Ctrl+S and Ctrl+Q arrive as
// keys instead of stopping the output; Ctrl+C still ends the program.
void SetProgramModes()
{
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

std::wstring WideText(std::string_view utf8)
{
    std::wstring text;
    while (!utf8.empty()) {
        const auto decoded = DecodeUtf8(utf8);
        if (!decoded) {
            utf8.remove_prefix(1);
            continue;
        }
        text += static_cast<wchar_t>(decoded->character);
        utf8.remove_prefix(decoded->length);
    }
    return text;
}

std::string Utf8Text(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

// Word wrap for characters of width one.
std::vector<std::wstring> Wrap(const std::wstring& text, std::size_t width)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring word = text.substr(start, end - start);
        start = end + 1;
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += L' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// The type in printable ASCII for a report.
std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
}

// The VT100 line-drawing characters the terminal shows as themselves in its
// alternate set.
std::string LineDrawingCharacters()
{
    const std::string pairs = TerminalString("acsc");
    std::string characters;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == pairs[i + 1]) characters += pairs[i];
    return characters;
}

bool IsLinuxConsole(std::string_view type) { return type == "linux" || type.starts_with("linux-"); }

// The control strings the painter needs, and whether the colour and
// attribute strings are plain ECMA-48 SGRs that may be joined into one.
TerminalCapabilities ReadCapabilities(ColourDepth depth, TerminalCharset charset, std::string_view type)
{
    TerminalCapabilities capabilities;
    const std::string address = TerminalString("cup");
    capabilities.move_to = [address](int row, int column) { return TerminalFormat(address, row, column); };
    capabilities.reset_attributes = TerminalString("sgr0");
    if (capabilities.reset_attributes.empty()) capabilities.reset_attributes = "\x1b[m";
    capabilities.hide_cursor = TerminalString("civis");
    capabilities.show_cursor = TerminalString("cnorm");
    capabilities.bold = TerminalString("bold");
    capabilities.blink = TerminalString("blink");
    capabilities.reverse = TerminalString("rev");
    const std::string foreground = TerminalString("setaf");
    const std::string background = TerminalString("setab");
    capabilities.set_foreground = [foreground](int index) { return TerminalFormat(foreground, index); };
    capabilities.set_background = [background](int index) { return TerminalFormat(background, index); };

    bool plain = true;
    for (const auto& [text, parameter] : {std::pair{capabilities.bold, "1"}, std::pair{capabilities.blink, "5"},
                                          std::pair{capabilities.reverse, "7"}})
        if (!text.empty() && text != std::string("\x1b[") + parameter + "m") plain = false;
    if (depth != ColourDepth::Monochrome)
        plain = plain && TerminalFormat(foreground, 1) == "\x1b[31m" && TerminalFormat(background, 1) == "\x1b[41m";
    if (depth == ColourDepth::Sixteen || depth == ColourDepth::Direct)
        plain = plain && TerminalFormat(foreground, 9) == "\x1b[91m" && TerminalFormat(background, 9) == "\x1b[101m";
    capabilities.combined_sgr = plain;

    capabilities.repeat = TerminalFormat(TerminalString("rep"), 'x', 3) == "x\x1b[2b";
    capabilities.glyphs.charset = charset;
    if (IsLinuxConsole(type)) capabilities.glyphs.missing_glyphs = LinuxConsoleMissingGlyphs;
    capabilities.glyphs.line_drawing = LineDrawingCharacters();
    // A UTF-8 terminal has the glyphs themselves (the Linux console ignores
    // the alternate set in UTF-8).
    capabilities.glyphs.line_drawing_as_unicode = charset == TerminalCharset::Utf8;
    capabilities.enter_alternate = TerminalString("smacs");
    capabilities.leave_alternate = TerminalString("rmacs");
    capabilities.enable_alternate = TerminalString("enacs");
    capabilities.last_cell_scrolls = TerminalFlag("am") && !TerminalFlag("xenl");
    return capabilities;
}

}  // namespace

TerminalSettings TerminalSettingsFromEnvironment(SettingsReader& settings, TerminalCharset locale_charset)
{
    TerminalSettings result;
    result.escape_delay = std::chrono::milliseconds(settings.Number("WORTFIX_ESCDELAY", 40, 0, 10000));
    const std::string colours = settings.Choice("WORTFIX_COLOURS", "", {"vga", "terminal"});
    if (colours == "vga") result.colours = ColourSetting::Vga;
    if (colours == "terminal") result.colours = ColourSetting::Terminal;
    result.type = settings.Text("TERM", "");
    result.colorterm = settings.Text("COLORTERM", "");
    const std::string charset = settings.Choice("WORTFIX_CHARSET", "", {"utf-8", "latin1", "ascii"});
    result.charset = charset == "utf-8"    ? TerminalCharset::Utf8
                     : charset == "latin1" ? TerminalCharset::Latin1
                     : charset == "ascii"  ? TerminalCharset::Ascii
                                           : locale_charset;
    return result;
}

std::string TerminfoTerminal::TooSmallMessage(int lines, int columns)
{
    return "Das Terminal ist zu klein: WORTFIX braucht mindestens 80×24 Zeichen, jetzt sind es " +
           std::to_string(columns) + "×" + std::to_string(lines) + ". Bitte das Fenster vergrößern.";
}

TerminfoTerminal::TerminfoTerminal(TerminalSettings settings)
    : settings_(settings), charset_(settings.charset), decoder_(settings.charset)
{
    if (active) throw std::logic_error("only one TerminfoTerminal at a time");
    if (!isatty(STDIN_FILENO))
        throw FileError::Described(ENOTTY, "Standardeingabe", Place,
                                   "Die Standardeingabe ist kein Terminal (Fehler " + std::to_string(ENOTTY) +
                                       "). WORTFIX liest die Tastatur: bitte ohne Umleitung der Eingabe in "
                                       "einem Terminal starten.");
    if (!isatty(STDOUT_FILENO))
        throw FileError::Described(ENOTTY, "Standardausgabe", Place,
                                   "Die Standardausgabe ist kein Terminal (Fehler " + std::to_string(ENOTTY) +
                                       "). WORTFIX zeichnet einen Bildschirm: bitte ohne Umleitung der Ausgabe "
                                       "in einem Terminal starten.");
    if (settings_.type.empty())
        throw FileError::Described(EINVAL, "TERM", Place,
                                   "Die Umgebungsvariable TERM ist nicht gesetzt (Fehler " + std::to_string(EINVAL) +
                                       "), so ist der Terminaltyp unbekannt. Bitte den Typ des Terminals angeben, " +
                                       Remedy + ".");
    type_ = settings_.type;
    const DescriptionLoad load = LoadTerminalDescription(type_);
    if (load != DescriptionLoad::Loaded)
        throw FileError::Described(
            ENOENT, type_, Place,
            "Der Terminaltyp \"" + Printable(type_) + "\" ist unbekannt (Fehler " + std::to_string(ENOENT) + "): " +
                (load == DescriptionLoad::NoDatabase ? "die Terminal-Beschreibungen (terminfo) fehlen"
                                                     : "die Terminal-Beschreibungen (terminfo) kennen ihn nicht") +
                ". Bitte einen bekannten Typ in TERM angeben, " + Remedy + ".");
    if (TerminalString("cup").empty())
        throw FileError::Described(ENOTSUP, type_, Place,
                                   "Das Terminal \"" + Printable(type_) + "\" kann den Cursor nicht setzen (Fehler " +
                                       std::to_string(ENOTSUP) +
                                       "); WORTFIX braucht ein Terminal mit Bildschirmsteuerung. Bitte ein "
                                       "solches Terminal verwenden und TERM passend setzen, " + Remedy + ".");

    ColourInputs colour_inputs;
    colour_inputs.setting = settings_.colours;
    colour_inputs.colorterm = settings_.colorterm;
    const bool has_colour = !TerminalString("setaf").empty() && !TerminalString("setab").empty();
    colour_inputs.terminfo_colours = has_colour ? TerminalNumber("colors") : 0;
    colour_inputs.terminfo_direct = TerminalFlag("RGB");
    const ColourDepth depth = ChooseColourDepth(colour_inputs);
    painter_ = std::make_unique<TerminalPainter>(ReadCapabilities(depth, charset_, type_), depth);

    InstallTerminalRestore();
    // Before the terminal changes, so that a resize in between is not lost.
    signals_.emplace();
    active = true;
    TakeTerminal();
    CheckSize(true);
}

TerminfoTerminal::~TerminfoTerminal()
{
    RestoreTerminal();
    active = false;
}

void TerminfoTerminal::TakeTerminal()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        taken_lines_ = size.ws_row;
        taken_columns_ = size.ws_col;
    }
    SetProgramModes();
    SetResetSequence();
    WriteRaw(TerminalString("smcup"));
    WriteRaw(MouseOn);
    painter_->Invalidate();
}

void TerminfoTerminal::SetResetSequence()
{
    std::string reset = MouseOff;
    const std::string normal = TerminalString("sgr0");
    reset += normal.empty() ? "\x1b[0m" : normal;
    reset += TerminalString("rmacs");
    reset += TerminalString("op");
    const std::string cursor = TerminalString("cnorm");
    reset += cursor.empty() ? "\x1b[?25h" : cursor;
    const std::string leave = TerminalString("rmcup");
    if (!leave.empty()) {
        // A terminal whose size changed since the alternate screen was
        // entered may keep rows of it beside the restored screen (tmux moves
        // them into its history and back): the picture goes first, cleared
        // in the terminal's own colours, which leaves nothing to keep.
        if (lines_ != taken_lines_ || columns_ != taken_columns_) {
            const std::string clear = TerminalString("clear");
            reset += clear.empty() ? "\x1b[H\x1b[2J" : clear;
        }
        reset += leave;
    } else {
        // No alternate screen: end below the program's picture.
        reset += TerminalFormat(TerminalString("cup"), std::max(lines_ - 1, 0), 0);
        reset += "\r\n";
    }
    MarkTerminalChanged(reset, nullptr);
}

void TerminfoTerminal::Present(const CellGrid& cells, const CursorState& cursor, int border_colour)
{
    wanted_ = cells;
    wanted_cursor_ = cursor;
    border_colour_ = border_colour & 15;
    presented_ = true;
    ServiceSignals();
    if (too_small_) return;
    WriteRaw(painter_->Paint(wanted_, wanted_cursor_, border_colour_));
}

void TerminfoTerminal::ShowTooSmall()
{
    std::string out = TerminalString("civis") + TerminalString("sgr0");
    const std::string clear = TerminalString("clear");
    out += clear;
    const auto lines = Wrap(WideText(TooSmallMessage(lines_, columns_)), static_cast<std::size_t>(std::max(columns_, 1)));
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < lines_; ++i) {
        out += TerminalFormat(TerminalString("cup"), static_cast<int>(i), 0);
        std::wstring line = lines[i];
        // The bottom-right cell may scroll the screen.
        if (static_cast<int>(i) == lines_ - 1 && static_cast<int>(line.size()) >= columns_) line.resize(line.size() - 1);
        out += EncodeText(Utf8Text(line), charset_);
    }
    WriteRaw(out);
    painter_->Invalidate();
}

void TerminfoTerminal::CheckSize(bool force)
{
    bool changed = force;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != lines_ || size.ws_col != columns_)) {
        lines_ = size.ws_row;
        columns_ = size.ws_col;
        SetResetSequence();
        changed = true;
    }
    if (lines_ < MinimumLines || columns_ < ScreenColumns) {
        if (changed || !too_small_) ShowTooSmall();
        too_small_ = true;
        return;
    }
    if (!changed && !too_small_) return;
    // Terminals rearrange their contents on a resize: everything anew, centred again.
    too_small_ = false;
    painter_->Resize(lines_, columns_);
    if (presented_) WriteRaw(painter_->Paint(wanted_, wanted_cursor_, border_colour_));
}

void TerminfoTerminal::ServiceSignals()
{
    if (signals_->TakeResume()) {
        // The stop handler restored the shell's modes and left the alternate screen.
        signals_->TakeResize();
        TakeTerminal();
        CheckSize(true);
    } else if (signals_->TakeResize()) {
        CheckSize(false);
    }
}

std::optional<InputEvent> TerminfoTerminal::ReadEvent(std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    bool polled = false;
    std::vector<InputEvent> decoded;
    for (;;) {
        ServiceSignals();
        if (!events_.empty()) {
            InputEvent event = std::move(events_.front());
            events_.pop_front();
            if (too_small_) continue;
            if (auto* mouse = std::get_if<MouseEvent>(&event)) {
                mouse->row -= painter_->Top();
                mouse->column -= painter_->Left();
            }
            return event;
        }
        const auto now = Clock::now();
        if (decoder_.Pending() && now >= escape_deadline_) {
            decoded.clear();
            decoder_.Timeout(decoded);
            events_.insert(events_.end(), decoded.begin(), decoded.end());
            continue;
        }
        if (polled && now >= deadline) return std::nullopt;
        auto until = deadline;
        if (decoder_.Pending()) until = std::min(until, escape_deadline_);
        Poll(until > now ? until - now : Clock::duration::zero());
        polled = true;
    }
}

void TerminfoTerminal::Poll(Clock::duration limit)
{
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_->WakeDescriptor(), POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(milliseconds, INT_MAX)));
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        throw FileError(errno, "", "ReadEvent");
    }
    if (fds[1].revents & POLLIN) signals_->DrainWakes();
    if (fds[0].revents & POLLNVAL) throw FileError(EBADF, "", "ReadEvent");
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0) throw FileError(EIO, "", "ReadEvent");  // the terminal has gone
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) return;
            throw FileError(errno, "", "ReadEvent");
        }
        std::vector<InputEvent> decoded;
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), decoded);
        // Typed under the notice, even when a resize came with it.
        if (!too_small_) events_.insert(events_.end(), decoded.begin(), decoded.end());
        if (decoder_.Pending()) escape_deadline_ = Clock::now() + settings_.escape_delay;
    }
}

void TerminfoTerminal::RingBell()
{
    const std::string bell = TerminalString("bel");
    WriteRaw(bell.empty() ? "\a" : bell);
}

}  // namespace wortfix
