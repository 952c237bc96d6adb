// The real binary inside tmux, the bytes on the wire as a multiplexer reads
// them: for each terminal type, size and locale of the table, the main menu,
// a lookup with its hit list, an edit window and the information pages must
// show the same characters and colours, cell by cell, as in the reference
// terminal (characters a terminal lacks in their one-cell stand-ins). Keys go
// in as tmux sends them (send-keys with key names).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/codepage.hh"
#include "screen/platform/terminal_charset.hh"
#include "tests/e2e/picture_view.hh"
#include "tests/e2e/tmux_server.hh"
#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"
#include "tests/support/temporary_directory.hh"
#include "tests/support/tool_run.hh"

namespace wortfix::e2e {
namespace {

// A pane as tmux shows it (capture-pane -e): characters, colours as DOS
// numbers, bright foregrounds whether by colour or by bold.
class PaneView : public ScreenView {
public:
    PaneView(const std::string& capture, int rows, int columns) : rows_(rows), columns_(columns)
    {
        cells_.resize(static_cast<std::size_t>(rows * columns));
        Parse(capture);
    }
    int Rows() const override { return rows_; }
    int Columns() const override { return columns_; }
    ScreenCell CellAt(int row, int column) const override
    {
        if (row < 1 || row > rows_ || column < 1 || column > columns_) return {"", -1, -1, false, false};
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
    }

private:
    void Parse(const std::string& capture)
    {
        int row = 0, column = 0;
        int fg = -1, bg = -1;
        bool bold = false, blink = false, alternate = false;
        std::string_view rest = capture;
        while (!rest.empty() && row < rows_) {
            const char c = rest.front();
            if (c == '\n') {
                ++row;
                column = 0;
                rest.remove_prefix(1);
                continue;
            }
            if (c == '\x0e' || c == '\x0f') {
                alternate = c == '\x0e';
                rest.remove_prefix(1);
                continue;
            }
            if (c == '\x1b' && rest.size() > 1 && rest[1] == '[') {
                const std::size_t end = rest.find_first_of("m", 2);
                if (end == std::string_view::npos) break;
                Sgr(std::string(rest.substr(2, end - 2)), fg, bg, bold, blink);
                rest.remove_prefix(end + 1);
                continue;
            }
            std::string text;
            if (alternate && c >= 0x20 && c < 0x7F) {
                AppendUtf8(text, LineDrawingGlyph(c));
                rest.remove_prefix(1);
            } else if (const auto decoded = DecodeUtf8(rest)) {
                AppendUtf8(text, decoded->character);
                rest.remove_prefix(decoded->length);
            } else {
                text = "\xEF\xBF\xBD";
                rest.remove_prefix(1);
            }
            if (column < columns_) {
                const int shown_fg = fg < 0 ? 7 : fg;
                cells_[static_cast<std::size_t>(row * columns_ + column)] =
                    ScreenCell{text, bold ? shown_fg | 8 : shown_fg, bg < 0 ? 0 : bg, blink, false};
            }
            ++column;
        }
    }

    static void Sgr(const std::string& parameters, int& fg, int& bg, bool& bold, bool& blink)
    {
        std::vector<int> values;
        std::stringstream in(parameters);
        for (std::string field; std::getline(in, field, ';');) values.push_back(field.empty() ? 0 : std::stoi(field));
        if (values.empty()) values.push_back(0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int v = values[i];
            if (v == 0) fg = bg = -1, bold = blink = false;
            else if (v == 1) bold = true;
            else if (v == 22) bold = false;
            else if (v == 5) blink = true;
            else if (v == 25) blink = false;
            else if (v >= 30 && v <= 37) fg = DosColourOfIndex(v - 30);
            else if (v >= 90 && v <= 97) fg = DosColourOfIndex(v - 90 + 8);
            else if (v >= 40 && v <= 47) bg = DosColourOfIndex(v - 40);
            else if (v >= 100 && v <= 107) bg = DosColourOfIndex(v - 100 + 8);
            else if (v == 39) fg = -1;
            else if (v == 49) bg = -1;
            else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
                (v == 38 ? fg : bg) = DosColourOfIndex(values[i + 2]);
                i += 2;
            } else if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2) {
                (v == 38 ? fg : bg) = DosColourOfRgb(values[i + 2], values[i + 3], values[i + 4]);
                i += 4;
            }
        }
    }

    int rows_, columns_;
    std::vector<ScreenCell> cells_;
};

// The alternate set's characters as the descriptions list them (acsc).
constexpr char XtermLines[] = "`afgijklmnopqrstuvwxyz{|}~";
constexpr char ConsoleLines[] = "+,-.0`afghijklmnopqrstuvwxyz{|}~";

enum class Locale { CUtf8, C, Latin1 };

struct MatrixCase {
    const char* name;
    const char* term;
    int rows, columns;
    Locale locale;
    const char* charset_setting;  // WORTFIX_CHARSET, or nullptr
    const char* line_drawing;     // the alternate set's characters of the description
    bool starts_small;            // at 70x20, enlarged once the notice stands
};

// The first is the reference: the terminal the program was drawn for.
const MatrixCase Cases[] = {
    {"Referenz", "xterm-256color", 25, 80, Locale::CUtf8, nullptr, XtermLines, false},
    {"Xterm256_80x24", "xterm-256color", 24, 80, Locale::CUtf8, nullptr, XtermLines, false},
    {"Xterm256_120x40", "xterm-256color", 40, 120, Locale::CUtf8, nullptr, XtermLines, false},
    {"Xterm256_Klein", "xterm-256color", 24, 80, Locale::CUtf8, nullptr, XtermLines, true},
    {"Xterm256_LocaleC", "xterm-256color", 24, 80, Locale::C, nullptr, XtermLines, false},
    {"Xterm256_Latin1", "xterm-256color", 25, 80, Locale::Latin1, nullptr, XtermLines, false},
    {"Xterm256_Ascii", "xterm-256color", 24, 80, Locale::CUtf8, "ascii", XtermLines, false},
    {"Tmux256_80x24", "tmux-256color", 24, 80, Locale::CUtf8, nullptr, ConsoleLines, false},
    {"Tmux256_120x40_LocaleC", "tmux-256color", 40, 120, Locale::C, nullptr, ConsoleLines, false},
    {"Screen256_80x25", "screen-256color", 25, 80, Locale::CUtf8, nullptr, ConsoleLines, false},
    {"Screen_Latin1", "screen", 24, 80, Locale::Latin1, nullptr, ConsoleLines, false},
    {"Linux_80x25", "linux", 25, 80, Locale::CUtf8, nullptr, ConsoleLines, false},
    {"Linux_Latin1", "linux", 24, 80, Locale::Latin1, nullptr, ConsoleLines, false},
    {"Xterm8_80x24", "xterm", 24, 80, Locale::CUtf8, nullptr, XtermLines, false},
    {"Xterm8_Klein", "xterm", 24, 80, Locale::C, nullptr, XtermLines, true},
};

// What the reference cell shows in the case's terminal.
ScreenCell Expected(const ScreenCell& reference, const MatrixCase& c)
{
    GlyphRepertoire repertoire;
    repertoire.charset = c.charset_setting != nullptr ? TerminalCharset::Ascii
                         : c.locale == Locale::Latin1  ? TerminalCharset::Latin1
                                                       : TerminalCharset::Utf8;
    // The Linux console's fonts have every frame, single, double and mixed.
    if (std::string_view(c.term) == "linux") repertoire.missing_glyphs = LinuxConsoleMissingGlyphs;
    repertoire.line_drawing = c.line_drawing;
    repertoire.line_drawing_as_unicode = repertoire.charset == TerminalCharset::Utf8;
    ScreenCell cell = reference;
    const auto code = Utf8ToCp437(reference.text);
    if (code && code->size() == 1) {
        const Glyph glyph = GlyphOf(static_cast<std::uint8_t>((*code)[0]), repertoire);
        cell.text.clear();
        if (glyph.alternate) AppendUtf8(cell.text, LineDrawingGlyph(glyph.bytes[0]));
        else if (repertoire.charset == TerminalCharset::Latin1) AppendUtf8(cell.text, static_cast<unsigned char>(glyph.bytes[0]));
        else cell.text = glyph.bytes;
    }
    // Eight colours: bright backgrounds turn dark (the foreground's brightness is bold).
    if (std::string_view(c.term) == "xterm" || std::string_view(c.term) == "linux" || std::string_view(c.term) == "screen")
        cell.bg &= 7;
    return cell;
}

// The cells of the picture that differ from the reference's, first ten.
std::string Differences(const PaneView& pane, const PaneView& reference, const MatrixCase& c)
{
    const PictureView picture(pane);
    std::string report;
    int count = 0;
    const int rows = std::min(c.rows, 25);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell want = Expected(reference.CellAt(row, column), c);
            const ScreenCell seen = picture.CellAt(row, column);
            if (want.text == seen.text && want.fg == seen.fg && want.bg == seen.bg && want.blink == seen.blink) continue;
            if (++count <= 10)
                report += "  (" + std::to_string(row) + ", " + std::to_string(column) + ") expected \"" + want.text +
                          "\" " + std::to_string(want.fg) + "/" + std::to_string(want.bg) + ", seen \"" + seen.text +
                          "\" " + std::to_string(seen.fg) + "/" + std::to_string(seen.bg) + "\n";
        }
    // Around a centred picture: blanks in the border colour.
    for (int row = 1; row <= pane.Rows(); ++row)
        for (int column = 1; column <= pane.Columns(); ++column) {
            const bool inside = row >= picture.Top() && row < picture.Top() + 25 && column >= picture.Left() &&
                                column < picture.Left() + 80;
            if (inside) continue;
            const ScreenCell seen = pane.CellAt(row, column);
            if (seen.text == " " && seen.bg == ColourLook.border) continue;
            if (++count <= 10)
                report += "  border (" + std::to_string(row) + ", " + std::to_string(column) + "): \"" + seen.text +
                          "\" on " + std::to_string(seen.bg) + "\n";
        }
    if (count > 10) report += "  ... " + std::to_string(count) + " cells in all\n";
    return report;
}

// One screen on the way: the keys that lead there (tmux key names, a
// leading "-l " for literal text) and what marks it in the reference.
struct Step {
    const char* name;
    std::vector<std::string> keys;
    // The screen shown, the one before it.
    std::function<bool(const ScreenView&, const ScreenView&)> reference_shown;
};

const std::vector<Step> LookupSteps = {
    {"Hinweis", {}, [](const ScreenView& s, const ScreenView&) { return NoticeShown(s); }},
    {"Hauptmenü", {"Space"}, [](const ScreenView& s, const ScreenView&) { return MainMenuShown(s, ColourLook); }},
    {"Suchmaske", {"Enter"},
     [](const ScreenView& s, const ScreenView&) {
         return s.TextAt(1, 21, 41) == "Suchtext eingeben! <┘=START,  ESC=ABBRUCH" && s.TextAt(23, 75, 1) == "▓";
     }},
    {"Trefferliste", {"-l Haus", "Enter"},
     [](const ScreenView& s, const ScreenView&) {
         return s.TextAt(13, 11, 5) == "Haus " && s.TextAt(17, 63, 3) == "HA/" && s.TextAt(17, 54, 8) == "Gefunden" &&
                s.TextAt(20, 47, 5) == "Haus ";
     }},
    {"Bearbeiten", {"F6", "Enter"},
     [](const ScreenView& s, const ScreenView&) {
         return s.TextAt(1, 21, 30) == " F2=SPEICHERN,    ESC=ABBRUCH " && s.TextAt(13, 11, 5) == "Haus ";
     }},
};

const std::vector<Step> InformationSteps = {
    {"Hinweis", {}, [](const ScreenView& s, const ScreenView&) { return NoticeShown(s); }},
    {"Hauptmenü", {"Space"}, [](const ScreenView& s, const ScreenView&) { return MainMenuShown(s, ColourLook); }},
    {"Informationsmenü", {"Down", "Down", "Down", "Down", "Enter"},
     [](const ScreenView& s, const ScreenView&) { return s.Contains("Hinweise  zum WORTFIX"); }},
    {"Hinweise", {"Enter"},
     [](const ScreenView& s, const ScreenView&) {
         return s.Contains("Mit Pfeiltasten/Maus = Bl") && s.TextAt(7, 11, 58) != std::string(58, ' ');
     }},
    {"Hinweise weiter", {"Down", "Down", "Down"},
     [](const ScreenView& s, const ScreenView& before) {
         return s.Contains("Mit Pfeiltasten/Maus = Bl") && s.TextAt(7, 11, 58) == before.TextAt(10, 11, 58);
     }},
};

struct Fixture {
    TmuxServer tmux;
    ShippedDataCopy data;
    TemporaryDirectory locales;
    TemporaryDirectory home;
};

// The program started in a pane of its own, with the case's environment.
class Pane {
public:
    Pane(Fixture& fixture, const MatrixCase& c, const std::string& session) : fixture_(fixture), session_(session)
    {
        std::string command = "exec env -i PATH=/usr/bin:/bin HOME=" + Quoted(fixture.home.path()) +
                              " TERM=" + c.term + " WORTFIX_DATA=" + Quoted(fixture.data.Path()) +
                              " WORTFIX_SOUND=aus WORTFIX_ANIMATION=aus";
        if (c.charset_setting != nullptr) command += std::string(" WORTFIX_CHARSET=") + c.charset_setting;
        switch (c.locale) {
        case Locale::CUtf8: command += " LANG=C.UTF-8"; break;
        case Locale::C: command += " LANG=C"; break;
        case Locale::Latin1:
            // luit stands between the UTF-8 pane and the 8-bit program, as in
            // a terminal of that locale.
            command += " LOCPATH=" + Quoted(fixture.locales.path()) +
                       " LANG=de_DE.ISO-8859-1 luit -encoding ISO-8859-1 --";
            break;
        }
        command += " " + Quoted(WortfixBinary());
        const int rows = c.starts_small ? 20 : c.rows;
        const int columns = c.starts_small ? 70 : c.columns;
        started_ = fixture_.tmux
                       .Run({"new-session", "-d", "-s", session_, "-x", std::to_string(columns), "-y", std::to_string(rows),
                             command})
                       .has_value();
        rows_ = rows;
        columns_ = columns;
    }

    bool Started() const { return started_; }

    PaneView Capture() const
    {
        const auto text = fixture_.tmux.Run({"capture-pane", "-p", "-e", "-N", "-t", session_});
        return PaneView(text.value_or(""), rows_, columns_);
    }

    bool Send(const std::string& key) const
    {
        if (key.starts_with("-l ")) return fixture_.tmux.Run({"send-keys", "-t", session_, "-l", key.substr(3)}).has_value();
        return fixture_.tmux.Run({"send-keys", "-t", session_, key}).has_value();
    }

    bool Resize(int rows, int columns)
    {
        rows_ = rows;
        columns_ = columns;
        return fixture_.tmux
            .Run({"resize-window", "-t", session_, "-x", std::to_string(columns), "-y", std::to_string(rows)})
            .has_value();
    }

    // Waits until `shown` holds for the pane; the last capture either way.
    bool WaitFor(const std::function<bool(const PaneView&)>& shown, PaneView& last) const
    {
        return Eventually([&] {
            last = Capture();
            return shown(last);
        });
    }

private:
    Fixture& fixture_;
    std::string session_;
    bool started_ = false;
    int rows_ = 0, columns_ = 0;
};

// Drives one case through the steps; the reference records each screen,
// every other case must show it. Empty when all went well.
std::string Drive(Fixture& fixture, const MatrixCase& c, const std::vector<Step>& steps, const std::string& session,
                  std::vector<PaneView>& screens, bool reference)
{
    Pane pane(fixture, c, session);
    if (!pane.Started()) return "tmux did not start the session";
    PaneView last("", 0, 0);
    if (c.starts_small) {
        const auto notice = [](const PaneView& p) { return p.Contains("zu klein") && p.Contains("80×24"); };
        if (!pane.WaitFor(notice, last)) return "no notice in the small terminal:\n" + last.Dump();
        pane.Send("Enter");  // ignored while the notice stands
        pane.Resize(c.rows, c.columns);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        for (const std::string& key : step.keys)
            if (!pane.Send(key)) return std::string("send-keys failed before ") + step.name;
        const PaneView before = screens.empty() ? PaneView("", 25, 80) : screens.back();
        const bool shown = reference ? pane.WaitFor([&](const PaneView& p) { return step.reference_shown(PictureView(p), before); }, last)
                                     : pane.WaitFor([&](const PaneView& p) { return Differences(p, screens[i], c).empty(); }, last);
        if (!shown) {
            std::string report = std::string(step.name) + " never shown:\n";
            if (!reference) report += Differences(last, screens[i], c);
            for (int row = 1; row <= last.Rows(); ++row) report += "  |" + last.RowText(row) + "|\n";
            return report;
        }
        if (reference) screens.push_back(last);
    }
    return {};
}

// tmux and luit at hand, and the Latin-1 locale built into the fixture's
// directory of locales.
testing::AssertionResult ToolsReady(const Fixture& fixture)
{
    if (!Output({"tmux", "-V"}))
        return testing::AssertionFailure() << "tmux fehlt (Debian-Paket tmux; scripts/test.sh installiert es)";
    if (!Output({"luit", "-h"}) && !Output({"sh", "-c", "command -v luit"}))
        return testing::AssertionFailure() << "luit fehlt (Debian-Paket luit; scripts/test.sh installiert es)";
    if (!Output({"localedef", "-i", "de_DE", "-f", "ISO-8859-1", (fixture.locales.path() / "de_DE.ISO-8859-1").string()}))
        return testing::AssertionFailure() << "localedef could not build de_DE.ISO-8859-1 (Debian-Paket locales)";
    return testing::AssertionSuccess();
}

TEST(TmuxMatrix, EveryTerminalShowsThePictureOfTheReference)
{
    Fixture fixture;
    ASSERT_TRUE(ToolsReady(fixture));

    const std::vector<const std::vector<Step>*> scripts = {&LookupSteps, &InformationSteps};
    std::vector<std::vector<PaneView>> reference(scripts.size());
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        const std::string failure = Drive(fixture, Cases[0], *scripts[s], "ref" + std::to_string(s), reference[s], true);
        if (!failure.empty()) FAIL() << Cases[0].name << ": " << failure;
    }
    // Every other case at once, each in a session of its own.
    const std::size_t count = std::size(Cases) - 1;
    std::vector<std::string> failures(count * scripts.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t s = 0; s < scripts.size(); ++s)
            runs.emplace_back([&, i, s] {
                failures[i * scripts.size() + s] = Drive(fixture, Cases[i + 1], *scripts[s],
                                                         "case" + std::to_string(i) + "-" + std::to_string(s), reference[s], false);
            });
    for (auto& run : runs) run.join();
    for (std::size_t i = 0; i < failures.size(); ++i)
        if (!failures[i].empty())
            ADD_FAILURE() << Cases[i / scripts.size() + 1].name << ", "
                          << (i % scripts.size() == 0 ? "lookup" : "information pages") << ": " << failures[i];
}

// In a Latin-1 locale an umlaut typed is that umlaut: luit turns what tmux
// sends into the locale's bytes, and the program's answer back.
TEST(TmuxMatrix, AnUmlautTypedInALatin1LocaleArrivesAsItself)
{
    Fixture fixture;
    ASSERT_TRUE(ToolsReady(fixture));
    const MatrixCase& latin1 = *std::find_if(std::begin(Cases), std::end(Cases), [](const MatrixCase& c) {
        return std::string_view(c.name) == "Xterm256_Latin1";
    });
    const std::vector<Step> steps = {
        {"Hinweis", {}, [](const ScreenView& s, const ScreenView&) { return s.Contains("beliebige Taste"); }},
        {"Hauptmenü", {"Space"}, [](const ScreenView& s, const ScreenView&) { return s.Contains("Bitte mittels Cursor"); }},
        {"Suchmaske", {"Enter"},
         [](const ScreenView& s, const ScreenView&) { return s.Contains("Suchtext eingeben!") && !s.Contains("Bär"); }},
        {"Suchtext", {"-l Bär"}, [](const ScreenView& s, const ScreenView&) { return s.Contains("Bär"); }},
    };
    std::vector<PaneView> screens;
    const std::string failure = Drive(fixture, latin1, steps, "umlaut", screens, true);
    EXPECT_TRUE(failure.empty()) << failure;
}

}  // namespace
}  // namespace wortfix::e2e
