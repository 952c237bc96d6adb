/*
 * Drives one terminal through curses for output while reading its input as raw bytes. Present
 * stores a grid, cursor and border colour, then sends the cells that differ from the last drawn
 * grid. ReadEvent loops over poll, feeds the bytes to the key decoder and hands out queued events
 * one at a time. Signal handlers merely set flags and write to a pipe; Present and ReadEvent act
 * on the flags, so curses is never called from those handlers. The locale must be set through
 * LocaleIsUtf8 before construction, and the curses screen, flags and pipe are shared globals,
 * which limits the program to one live instance.
 */
#include "screen/platform/curses_terminal.hh"

#ifndef NCURSES_WIDECHAR
// Has to come before curses.h, which declares cchar_t and the wide-character calls used below only
// when this is set.
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS
#include <curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/file_error.hh"
#include "base/codepage.hh"
#include "screen/platform/terminal_restore.hh"

namespace wortfix {
namespace {

// The header keeps attributes as unsigned long so that it need not include curses.h; the cast back
// to attr_t in DrawCells relies on this size.
static_assert(sizeof(attr_t) <= sizeof(unsigned long));

// Any-motion tracking (1003) is not switched on by the curses library; the
// report encoding follows the terminal description.
constexpr char MouseOnX10[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h";
constexpr char MouseOnSgr[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Switches off the union of both request strings, so one sequence serves whichever of them was
// sent.
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

constexpr char TerminalName[] = "Terminal";

// Non-null from a successful newterm until the destructor; the constructor refuses a second
// instance on this basis.
SCREEN* the_screen = nullptr;

// Written by the handlers of SIGWINCH and SIGCONT; the pipe wakes a waiting poll.
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;
// Read end first, write end second. A signal that arrives after ServiceSignals has looked at the
// flags but before poll starts leaves a byte here, so that poll returns at once instead of
// sleeping through the request.
int wake_pipe[2] = {-1, -1};
struct sigaction previous_winch{};
struct sigaction previous_cont{};

void Wake()
{
    // The handler may interrupt code that is about to inspect errno, such as the checks after poll
    // and read, so the value is put back.
    const int saved_errno = errno;
    const char byte = 0;
    // The pipe does not block: if it is full the write fails, which does no harm because the bytes
    // already in it wake the poll.
    [[maybe_unused]] const ssize_t ignored = write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void OnResize(int)
{
    // The flag is set before the byte is written, so whoever drains the pipe finds the flag
    // already up.
    resized = 1;
    Wake();
}

void OnContinue(int)
{
    resumed = 1;
    Wake();
}

// Ctrl+S and Ctrl+Q would otherwise stop and start the output behind the
// program's back; they arrive as keys instead. Curses keeps this as the
// program's terminal mode from here on.
void AllowControlKeys()
{
    termios modes{};
    // Without readable modes the ones curses has set stay as they are.
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    // Saves the change as the state that reset_prog_mode brings back in TakeTerminalAgain.
    def_prog_mode();
}

void InstallHandler(int signal_number, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on by themselves; poll still returns with EINTR, which
    // Poll treats as an ordinary wake-up.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, previous);
}

void RemoveDeviceHooks()
{
    // The old handlers return before the pipe is closed, so that Wake cannot write to a descriptor
    // that is closed or already reused.
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGCONT, &previous_cont, nullptr);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// Bytes of our own go straight to the terminal: putp would leave them in the
// stdio buffer, behind what curses writes itself. Curses has flushed its own
// output at the end of every update.
void WriteRaw(std::string_view bytes)
{
    // Anything still buffered in stdio goes out first to keep the bytes in order.
    std::fflush(stdout);
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // A write may take only part of the bytes; the loop continues with the remainder.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// How RestoreTerminal gives the terminal back while curses is running.
void LeaveCurses()
{
    WriteRaw(MouseOff);
    // The check keeps endwin from running twice when the terminal has already been given back.
    if (!isendwin()) endwin();
}

// A terminfo string without its padding ("$<5>"), which only tputs understands.
std::string Capability(const char* name)
{
    const char* value = tigetstr(name);
    // tigetstr answers null for an absent capability and -1 for a name that is no string
    // capability; both become an empty string, which callers read as "not available".
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    std::string text;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                // Jumps to the '>' and lets the loop step over it: "\x1b[m$<5>x" yields "\x1b[mx".
                // A "$<" with no closing '>' is kept as text.
                p = end;
                continue;
            }
        }
        text += *p;
    }
    return text;
}

// Ignores case, hyphens and underscores, so "UTF-8", "utf8" and "utf_8" all match.
bool IsUtf8Codeset(std::string_view codeset)
{
    std::string folded;
    for (const char c : codeset)
        if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return folded == "UTF8";
}

std::wstring WideText(std::string_view utf8)
{
    std::wstring text;
    while (!utf8.empty()) {
        const auto decoded = DecodeUtf8(utf8);
        if (!decoded) {
            // Skips a single byte that does not decode, so the loop advances and picks up again at
            // the next valid character.
            utf8.remove_prefix(1);
            continue;
        }
        text += static_cast<wchar_t>(decoded->character);
        utf8.remove_prefix(decoded->length);
    }
    return text;
}

// Word wrap for characters of width one.
std::vector<std::wstring> Wrap(const std::wstring& text, std::size_t width)
{
    // The width must be at least 1, since with 0 the splitting loop would never shorten a word;
    // ShowTooSmall guarantees this. With width 5, "ab cdefgh" becomes "ab", "cdefg" and "h".
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring word = text.substr(start, end - start);
        start = end + 1;
        while (word.size() > width) {
            // A word longer than a whole line starts on a line of its own, so the text collected
            // so far is closed first.
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The 1 counts the space that would join the word to the line.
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

// DOS colour numbers in the terminal's order; bit 3 is brightness.
int CursesColour(int dos_colour)
{
    static constexpr int Base[] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // DOS and curses swap red and blue: DOS 1 (blue) becomes 4, and its bright form 9 becomes 4 +
    // 8 = 12.
    return Base[dos_colour & 7] + ((dos_colour & 8) ? 8 : 0);
}

// Indexed by DOS colour number, as 0xRRGGBB. Entry 6 is brown, not dark yellow, which is why its
// green part is halved.
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The locale the environment asked for that the system does not have; set by
// LocaleIsUtf8 for LocaleMessage.
std::string missing_locale;

// The name that decides the character set, as the environment gives it, in
// printable ASCII.
std::string CharacterLocaleName()
{
    // The same precedence setlocale follows, where an empty variable counts as unset.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        std::string name;
        for (const char* p = value; *p != '\0'; ++p) name += *p >= 0x20 && *p < 0x7F ? *p : '?';
        return name;
    }
    return "?";
}

std::chrono::milliseconds EscapeDelayFromEnvironment()
{
    constexpr std::chrono::milliseconds Default{40};
    const char* text = std::getenv("WORTFIX_ESCDELAY");
    if (text == nullptr || *text == '\0') return Default;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number from 0 to 10000. "40ms", "-1" and values too large for long,
    // which strtol clamps, all fall back to the default.
    if (*end != '\0' || value < 0 || value > 10000) return Default;
    return std::chrono::milliseconds(value);
}

}  // namespace

bool CursesTerminal::LocaleIsUtf8()
{
    missing_locale.clear();
    // One category naming a locale the system lacks fails the whole call and
    // leaves everything at "C"; the character set is all the terminal needs.
    if (std::setlocale(LC_ALL, "") == nullptr && std::setlocale(LC_CTYPE, "") == nullptr)
        missing_locale = CharacterLocaleName();
    // Asks the locale now in force, so a successful fallback to the character set alone counts
    // too. If both attempts failed, this describes the "C" locale.
    return IsUtf8Codeset(nl_langinfo(CODESET));
}

std::string CursesTerminal::LocaleMessage()
{
    if (!missing_locale.empty())
        return "WORTFIX braucht ein Terminal mit UTF-8, aber die Locale " + missing_locale +
               " ist auf diesem System nicht eingerichtet. Bitte eine vorhandene UTF-8-Locale einstellen "
               "(locale -a zeigt sie), z. B. LANG=C.UTF-8.";
    return std::string("WORTFIX braucht ein Terminal mit UTF-8, die Locale verwendet aber den Zeichensatz ") +
           nl_langinfo(CODESET) + ". Bitte eine UTF-8-Locale einstellen, z. B. LANG=C.UTF-8.";
}

std::string CursesTerminal::TooSmallMessage(int lines, int columns)
{
    // Columns come before lines in the text, the reverse of the parameter order.
    return "Das Terminal ist zu klein: WORTFIX braucht mindestens 80×25 Zeichen, jetzt sind es " +
           std::to_string(columns) + "×" + std::to_string(lines) + ". Bitte das Fenster vergrößern.";
}

CursesTerminal::CursesTerminal()
{
    if (the_screen != nullptr) throw std::logic_error("only one CursesTerminal at a time");
    if (!isatty(STDIN_FILENO)) throw FileError(ENOTTY, "Standardeingabe", "CursesTerminal");
    if (!isatty(STDOUT_FILENO)) throw FileError(ENOTTY, "Standardausgabe", "CursesTerminal");
    if (!IsUtf8Codeset(nl_langinfo(CODESET))) throw std::runtime_error(LocaleMessage());
    escape_delay_ = EscapeDelayFromEnvironment();

    InstallTerminalRestore();
    // Created before the handlers are installed, because Wake writes to it. Close-on-exec keeps
    // both ends out of programs started from here.
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) throw FileError(errno, TerminalName, "CursesTerminal");
    resized = 0;
    resumed = 0;
    // Before curses starts, so that it leaves these signals to us.
    InstallHandler(SIGWINCH, OnResize, &previous_winch);
    InstallHandler(SIGCONT, OnContinue, &previous_cont);

    // newterm need not set errno when it fails; clearing it keeps an older error from being
    // reported, and ENOENT stands in when nothing was set.
    errno = 0;
    the_screen = newterm(nullptr, stdout, stdin);
    if (the_screen == nullptr) {
        // Saved before the clean-up, whose system calls may change errno.
        const int error = errno != 0 ? errno : ENOENT;
        RemoveDeviceHooks();
        const char* type = std::getenv("TERM");
        throw FileError(error, type != nullptr ? type : "TERM", "CursesTerminal");
    }
    set_term(the_screen);
    if (Capability("cup").empty()) {
        // A terminal that cannot place the cursor cannot show the screen.
        const char* type = std::getenv("TERM");
        endwin();
        delscreen(the_screen);
        the_screen = nullptr;
        RemoveDeviceHooks();
        throw FileError(ENOTSUP, type != nullptr ? type : "TERM", "CursesTerminal");
    }
    // Registered before the input modes and mouse reports are changed below, so the way back is
    // known by then.
    SetResetSequence();

    // Unlike raw mode, cbreak leaves the signal keys such as Ctrl+C working.
    cbreak();
    noecho();
    nonl();
    AllowControlKeys();
    // Input is taken with read, not getch, so curses must neither translate keys nor switch the
    // keypad into its transmit mode.
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // input is ours; never break off an update for it
    SetUpColours();

    const std::string mouse_request = Capability("kmous");
    // A terminal description whose mouse prefix is ESC [ < announces SGR reports; otherwise the
    // three-byte X10 form is used, and the decoder understands both.
    sgr_mouse_ = mouse_request == "\x1b[<";
    wrefresh(stdscr);
    WriteRaw(sgr_mouse_ ? MouseOnSgr : MouseOnX10);
    // A window that is too small from the start gets its notice here, before the first Present.
    CheckSize(false);
}

CursesTerminal::~CursesTerminal()
{
    RestoreTerminal();
    if (!isendwin()) LeaveCurses();
    delscreen(the_screen);
    the_screen = nullptr;
    RemoveDeviceHooks();
}

void CursesTerminal::SetUpColours()
{
    // The colour tables are worked out once, so that drawing a cell needs just one lookup by
    // attribute byte. The tiers are 16 colours, 8 colours with bold for bright text, and
    // monochrome with reverse video.
    const bool colour = has_colors() && start_color() == OK;
    // Pair 0 stays unused, 128 pairs cover 16 foregrounds on 8 backgrounds, and 8 more serve
    // bright borders: 137 in all.
    const bool sixteen = colour && COLORS >= 16 && COLOR_PAIRS >= 1 + 128 + 8;
    const bool eight = colour && !sixteen && COLORS >= 8 && COLOR_PAIRS >= 64;
    // A direct-colour terminal takes colours as RGB values: the exact VGA ones.
    const bool direct = sixteen && COLORS >= 0x1000000;
    // Gives pair 0 the light grey on black that the 8-colour numbering expects of it.
    if (eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    auto colour_number = [direct](int dos_colour) { return direct ? VgaRgb[dos_colour & 15] : CursesColour(dos_colour); };

    // Pair numbers: with 16 colours 1 + fg + 16 bg, and 129-136 for bright
    // border colours; with 8 colours fg + 8 bg, where light grey on black is
    // pair 0 and black on black takes its number 7.
    auto pair8 = [](int foreground, int background) {
        const int index = (foreground & 7) + 8 * (background & 7);
        // Examples: grey on black is index 7 and becomes 0, black on black is index 0 and becomes
        // 7, grey on blue is 7 + 8 = 15 and stays.
        return static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
    };
    if (sixteen) {
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 16; ++foreground)
                init_extended_pair(1 + foreground + 16 * background, colour_number(foreground), colour_number(background));
        // Bright borders 8 to 15 land on pairs 129 to 136, directly after the last text pair 1 +
        // 15 + 112 = 128.
        for (int bright = 8; bright < 16; ++bright) init_extended_pair(121 + bright, colour_number(7), colour_number(bright));
    } else if (eight) {
        for (int background = 0; background < 8; ++background)
            for (int foreground = 0; foreground < 8; ++foreground)
                if (pair8(foreground, background) != 0)
                    init_extended_pair(pair8(foreground, background), colour_number(foreground), colour_number(background));
    }

    for (int attribute = 0; attribute < 256; ++attribute) {
        const auto byte = static_cast<std::uint8_t>(attribute);
        const int foreground = AttributeForeground(byte);
        const int background = AttributeBackground(byte);
        attr_t attributes = AttributeBlinks(byte) ? A_BLINK : A_NORMAL;
        short pair = 0;
        if (sixteen) {
            pair = static_cast<short>(1 + foreground + 16 * background);
        } else if (eight) {
            pair = pair8(foreground, background);
            if (foreground & 8) attributes |= A_BOLD;
        } else {
            // Without colours, any background other than black is shown as reverse video.
            if (background != 0) attributes |= A_REVERSE;
            if (foreground & 8) attributes |= A_BOLD;
        }
        renditions_[attribute] = {attributes, pair};
    }
    for (int border = 0; border < 16; ++border) {
        if (sixteen) border_pairs_[border] = static_cast<short>(border < 8 ? 1 + 7 + 16 * border : 121 + border);
        else if (eight) border_pairs_[border] = pair8(7, border);
        else border_pairs_[border] = 0;
    }
}

void CursesTerminal::SetResetSequence()
{
    // Built in advance as plain bytes from terminfo, with fixed sequences where a capability is
    // missing, so that restoring needs no further lookups. Order matters: mouse, attributes,
    // colours and cursor are reset before the screen is left.
    std::string reset = MouseOff;
    const std::string normal = Capability("sgr0");
    reset += normal.empty() ? "\x1b[0m" : normal;
    reset += Capability("op");
    const std::string cursor = Capability("cnorm");
    reset += cursor.empty() ? "\x1b[?25h" : cursor;
    const std::string leave = Capability("rmcup");
    if (!leave.empty()) {
        reset += leave;
    } else {
        // No alternate screen: end below the program's picture.
        const std::string address = Capability("cup");
        // Depends on LINES, which is why CheckSize rebuilds the sequence after a resize. With 25
        // lines the cursor goes to row 24, counted from zero.
        const char* bottom = address.empty() || LINES < 1 ? nullptr : tiparm(address.c_str(), LINES - 1, 0);
        if (bottom != nullptr) reset += bottom;
        reset += "\r\n";
    }
    MarkTerminalChanged(reset, LeaveCurses);
}

void CursesTerminal::Present(const CellGrid& cells, const CursorState& cursor, int border_colour)
{
    // Stored before the signals are served: a repaint caused by a resize then already draws the
    // new picture.
    wanted_ = cells;
    wanted_cursor_ = cursor;
    const int border = border_colour & 15;
    const bool border_changed = border != border_colour_;
    border_colour_ = border;
    ServiceSignals();
    // The picture is kept, not lost: CheckSize draws it once the window is large enough.
    if (too_small_) return;
    if (full_repaint_) {
        RepaintAll();
    } else {
        if (border_changed) DrawBorder();
        DrawCells(false);
    }
    PlaceCursorAndRefresh();
}

void CursesTerminal::RepaintAll()
{
    // Makes the next refresh clear the real screen and send everything, instead of trusting what
    // curses believes is there.
    if (clear_screen_) clearok(curscr, TRUE);
    clear_screen_ = false;
    full_repaint_ = false;
    DrawBorder();
    DrawCells(true);
}

void CursesTerminal::DrawBorder()
{
    cchar_t blank;
    const wchar_t text[] = {L' ', L'\0'};
    setcchar(&blank, text, A_NORMAL, border_pairs_[border_colour_], nullptr);
    // Fills what lies outside the grid. On a 100x30 terminal, rows 0 to 24 get 20 blanks from
    // column 80, and rows 25 to 29 are blank across all 100 columns.
    for (int row = 0; row < LINES; ++row) {
        if (row < ScreenRows) {
            if (COLS > ScreenColumns) mvwhline_set(stdscr, row, ScreenColumns, &blank, COLS - ScreenColumns);
        } else {
            mvwhline_set(stdscr, row, 0, &blank, COLS);
        }
    }
}

void CursesTerminal::DrawCells(bool all)
{
    // Gathers neighbouring changed cells into one write. If columns 3, 4, 5 and 9 differ, this
    // makes two writes, three cells at 3 and one at 9. With all set, each row is a single run.
    cchar_t run[ScreenColumns];
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t base = static_cast<std::size_t>(row) * ScreenColumns;
        int column = 0;
        while (column < ScreenColumns) {
            if (!all && wanted_[base + column] == shown_[base + column]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < ScreenColumns && (all || !(wanted_[base + end] == shown_[base + end]))) {
                const Cell cell = wanted_[base + end];
                const wchar_t text[] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), L'\0'};
                const Rendition& rendition = renditions_[cell.attribute];
                setcchar(&run[end - column], text, static_cast<attr_t>(rendition.attributes), rendition.pair, nullptr);
                // Recorded as shown although only the window holds it yet; each caller follows
                // with PlaceCursorAndRefresh, which sends it out.
                shown_[base + end] = cell;
                ++end;
            }
            mvwadd_wchnstr(stdscr, row, column, run, end - column);
            column = end;
        }
    }
}

void CursesTerminal::PlaceCursorAndRefresh()
{
    const bool visible = wanted_cursor_.visible;
    // Hidden before the update and shown only after it, so the cursor is not seen jumping around
    // while cells are drawn.
    if (!visible && cursor_shown_ != 0) {
        curs_set(0);
        cursor_shown_ = 0;
    }
    // With no visible cursor, curses may leave it wherever the update ends and save the movement.
    leaveok(stdscr, visible ? FALSE : TRUE);
    wmove(stdscr, std::clamp(wanted_cursor_.row, 1, ScreenRows) - 1, std::clamp(wanted_cursor_.column, 1, ScreenColumns) - 1);
    wrefresh(stdscr);
    if (visible && cursor_shown_ != 1) {
        curs_set(1);
        cursor_shown_ = 1;
    }
}

void CursesTerminal::ShowTooSmall()
{
    if (cursor_shown_ != 0) {
        curs_set(0);
        cursor_shown_ = 0;
    }
    werase(stdscr);
    clearok(curscr, TRUE);
    const auto lines = Wrap(WideText(TooSmallMessage(LINES, COLS)), static_cast<std::size_t>(std::max(COLS, 1)));
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
        mvwaddnwstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), static_cast<int>(lines[i].size()));
    leaveok(stdscr, TRUE);
    wrefresh(stdscr);
    // The notice has overwritten the window, so shown_ no longer describes it and comparing cells
    // would leave gaps.
    full_repaint_ = true;
    clear_screen_ = true;
}

void CursesTerminal::CheckSize(bool force)
{
    bool changed = force;
    winsize size{};
    // A size of zero means that the terminal does not know it; the current dimensions are then
    // kept.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        resize_term(size.ws_row, size.ws_col);
        SetResetSequence();
        changed = true;
    }
    if (LINES < ScreenRows || COLS < ScreenColumns) {
        // Drawn on entering the small state and after each further change of size, as the text
        // names the dimensions and wraps to them.
        if (changed || !too_small_) ShowTooSmall();
        too_small_ = true;
        return;
    }
    // Large enough, unchanged and no notice to remove: the picture still stands.
    if (!changed && !too_small_) return;
    // Terminals rearrange their contents on a resize: draw everything anew.
    too_small_ = false;
    full_repaint_ = true;
    clear_screen_ = true;
    RepaintAll();
    PlaceCursorAndRefresh();
}

void CursesTerminal::TakeTerminalAgain()
{
    // The stop handler restored the shell's modes and left the alternate screen.
    reset_prog_mode();
    WriteRaw(Capability("smcup"));
    WriteRaw(sgr_mouse_ ? MouseOnSgr : MouseOnX10);
    // The cursor was made visible behind curses' back.
    cursor_shown_ = -1;
    curs_set(1);
    SetResetSequence();
}

void CursesTerminal::ServiceSignals()
{
    if (resumed) {
        // Cleared before the work, so that a signal arriving meanwhile raises the flag again and
        // is served next time.
        resumed = 0;
        // A resize during the stop needs no separate round: CheckSize(true) asks for the size
        // anyway.
        resized = 0;
        TakeTerminalAgain();
        CheckSize(true);
    } else if (resized) {
        resized = 0;
        CheckSize(false);
    }
}

std::optional<InputEvent> CursesTerminal::ReadEvent(std::chrono::milliseconds wait)
{
    // Each round serves signals, then queued events, then an expired escape, then the deadline,
    // and only then waits. With a wait of 100 ms and an ESC after 10 ms, the poll is cut short at
    // 50 ms and the Esc key is returned.
    const auto deadline = Clock::now() + wait;
    bool polled = false;
    std::vector<InputEvent> decoded;
    for (;;) {
        ServiceSignals();
        if (!events_.empty()) {
            InputEvent event = std::move(events_.front());
            events_.pop_front();
            // Drops events one by one while the notice is up and goes on waiting until the same
            // deadline.
            if (too_small_) continue;
            return event;
        }
        const auto now = Clock::now();
        if (decoder_.Pending() && now >= escape_deadline_) {
            decoded.clear();
            decoder_.Timeout(decoded);
            events_.insert(events_.end(), decoded.begin(), decoded.end());
            continue;
        }
        // Needs one poll first, so a wait of zero still picks up input that is already there.
        if (polled && now >= deadline) return std::nullopt;
        auto until = deadline;
        // An unfinished sequence may have to be settled before the caller's deadline.
        if (decoder_.Pending()) until = std::min(until, escape_deadline_);
        Poll(until > now ? until - now : Clock::duration::zero());
        polled = true;
    }
}

void CursesTerminal::Poll(Clock::duration limit)
{
    // Rounded up: 0.3 ms rounded down would be a poll of 0, and the loop would spin until the
    // deadline.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(milliseconds, INT_MAX)));
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        throw FileError(errno, TerminalName, "ReadEvent");
    }
    if (fds[1].revents & POLLIN) {
        char drain[64];
        // Empties the pipe, which ends with EAGAIN as it does not block; leftover bytes would make
        // each later poll return at once. The requests themselves are in the flags.
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    }
    if (fds[0].revents & POLLNVAL) throw FileError(EBADF, TerminalName, "ReadEvent");
    // A hang-up or error is read as well, so that remaining input is still delivered and read
    // reports the actual failure.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0) throw FileError(EIO, TerminalName, "ReadEvent");  // the terminal has gone
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) return;
            throw FileError(errno, TerminalName, "ReadEvent");
        }
        std::vector<InputEvent> decoded;
        // A sequence may be split between reads; the decoder holds its state, and the rest arrives
        // with a later call.
        decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), decoded);
        events_.insert(events_.end(), decoded.begin(), decoded.end());
        // Counted from the latest bytes, so every further piece of a slow sequence extends the
        // time allowed.
        if (decoder_.Pending()) escape_deadline_ = Clock::now() + escape_delay_;
    }
}

void CursesTerminal::RingBell()
{
    // On a terminal without a bell, curses flashes the screen instead if it can.
    beep();
}

}  // namespace wortfix
