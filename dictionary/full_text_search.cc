#include "dictionary/full_text_search.hh"

#include <array>
#include <chrono>
#include <string>

#include "dictionary/search_screen.hh"
#include "records/database_files.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"
#include "records/search_session.hh"
#include "screen/layout.hh"
#include "screen/mode_colours.hh"
#include "shell/damage_notice.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {
namespace {

const Layout HitPrompt{"Volltextsuche Treffer", {
    {13, 26, "TASTE=Weitersuche, ESC=ENDE"},
}};

const Layout ClosingNotice{"Volltextsuche Ende", {
    {8, 26, "          Das Ende         "},
    {9, 26, "     aller  Datenbanken    "},
    {10, 26, "        ist erreicht       "},
    {11, 26, "             ***           "},
    {13, 26, "    Bitte Taste drücken    "},
}};

// The first display of a hit: yellow on light grey in colour; in monochrome
// black on light grey, the window's own colours, which the bright white of
// the highlighted key stands out from.

constexpr int HitFirstRow = 8;
constexpr int HitColumn = 26;

// How often the scan looks at the clock, and how often it then asks the
// keyboard: a key is seen well within a millisecond, and the terminal is
// not asked once per record.
constexpr int RecordsPerClockCheck = 32;
constexpr std::chrono::microseconds KeyPollInterval{200};

class FullTextRun {
public:
    explicit FullTextRun(Program& program)
        : program_(program),
          screen_(program.TextScreen()),
          files_(program.files),
          colour_(program.shell.ColourModeOn()),
          matcher_(program.search.state.SearchKey)
    {
    }

    Feature Run()
    {
        ShowMessage(program_, "Durchsuche alle 26 Datenbanken nach Text");
        program_.windows.OpenWindow(FullTextHitWindow, colour_);
        WriteBankCell(program_, BankText::Master, SearchScreenColours.full_text_status);

        FullTextScanner scanner(matcher_);
        for (const char letter : DatabaseLetters) {
            files_.CloseAllFiles();
            if (!files_.database.Open(letter)) continue;
            NoticeDamagedDatabase(program_);
            letter_ = letter;
            private_first_ = PrivateStart(files_.database);
            bank_written_ = false;
            current_ = 0;
            ShowWaitWindow(program_);
            const bool finished = scanner.Scan(
                files_, FirstDataRecord, files_.database.RecordCount(),
                [this](RecordNumber n, std::string_view record, const FieldPositions& positions) {
                    return Examine(n, record, positions);
                });
            if (!finished) return Leave();
            WriteStatus();
            files_.CloseAllFiles();
            program_.windows.CloseWindow();  // the wait window
        }

        Chime(program_);
        ShowMessage(program_, " Bitte beliebige Taste drücken");
        SetModeColour(screen_, FullTextColours.closing, colour_);
        PrintTexts(screen_, ClosingNotice);
        WaitKey(program_);
        return Leave();
    }

private:
    // One record. Its number reaches the status cells only when they can be
    // seen (before the screen is presented, at a hit, at the end of the
    // database): the scan passes millions of records a second, and writing
    // each number would cost more than comparing the record. False ends the
    // search.
    bool Examine(RecordNumber n, std::string_view record, const FieldPositions& positions)
    {
        current_ = n;
        current_second_ = record[1];
        if (--until_clock_check_ <= 0 && !PollKeyboard()) return false;
        if (!positions.Any()) return true;
        WriteStatus();
        return ShowHit(EntryRecord::FromBytes(record), positions);
    }

    // The bank, code and action cells for the record examined last.
    void WriteStatus()
    {
        if (current_ < FirstDataRecord) return;
        const RecordNumber n = current_;
        const bool private_record = IsPrivateRecord(n, private_first_);
        if (!bank_written_ || private_record != bank_private_) {
            WriteBankCell(program_, private_record ? BankText::Private : BankText::Master, SearchScreenColours.full_text_status);
            bank_written_ = true;
            bank_private_ = private_record;
        }
        WriteCodeCell(program_, letter_, UpperCase(current_second_), n, SearchScreenColours.full_text_status);
        if (!searching_written_) {
            WriteActionCell(program_, ActionText::Search, SearchScreenColours.full_text_status);
            searching_written_ = true;
        }
    }

    // Takes a waiting key, if any: Esc ends the search, any other key is
    // dropped. Never waits.
    bool PollKeyboard()
    {
        until_clock_check_ = RecordsPerClockCheck;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_poll_ < KeyPollInterval) return true;
        last_poll_ = now;
        WriteStatus();
        program_.console.FlushThrottled();
        return program_.input.PollKey() != Keys::Esc;
    }

    bool ShowHit(const EntryRecord& entry, const FieldPositions& positions)
    {
        program_.windows.CloseWindow();  // the wait window; the hit window is on top again
        SetModeColour(screen_, FullTextColours.fresh_hit, colour_);
        PrintFields(entry);
        SetModeColour(screen_, FullTextColours.highlight, colour_);
        const int length = static_cast<int>(matcher_.Key().size());
        for (int k = 0; k < 4; ++k) {
            const int p = positions.position[static_cast<std::size_t>(k)];
            if (p == 0) continue;
            const int row = HitFirstRow + k;
            for (int column = HitColumn - 1 + p; column <= HitColumn - 2 + p + length; ++column) {
                const char c = static_cast<char>(screen_.CharAt(row, column));
                screen_.Locate(row, column);
                screen_.PrintText(std::string_view(&c, 1));
            }
        }
        WriteActionCell(program_, ActionText::Found, SearchScreenColours.full_text_status);
        searching_written_ = false;
        const ColourScheme& scheme = program_.shell.Colours();
        screen_.SetColour(scheme.invFg, scheme.invBg);
        PrintTexts(screen_, HitPrompt);

        WaitKey(program_);
        if (program_.shell.LastKey == Keys::Esc) return false;
        screen_.SetColour(scheme.invFg, scheme.invBg);
        PrintFields(entry);
        ShowWaitWindow(program_);
        // A key pressed while the hit was read counts from the next record on.
        until_clock_check_ = 0;
        last_poll_ = {};
        return true;
    }

    void PrintFields(const EntryRecord& entry)
    {
        const std::array<const std::string*, 4> fields = {&entry.term, &entry.line1, &entry.line2, &entry.line3};
        for (int k = 0; k < 4; ++k) {
            screen_.Locate(HitFirstRow + k, HitColumn);
            screen_.PrintField(LineFieldFormat(), *fields[static_cast<std::size_t>(k)]);
        }
    }

    // Leaves for the main menu with the files closed and only the search
    // screen open: the hit window and, on Esc during the scan, the wait
    // window above it are closed.
    Feature Leave()
    {
        files_.CloseAllFiles();
        while (program_.windows.OpenCount() > 0 && !SearchScreenOnTop(program_)) program_.windows.CloseWindow();
        return Feature::MainMenu;
    }

    Program& program_;
    Screen& screen_;
    DatabaseFiles& files_;
    const bool colour_;
    const FullTextMatcher matcher_;
    char letter_ = 'A';
    RecordNumber current_ = 0;  // the record examined last in this database, 0 before the first
    char current_second_ = ' ';
    RecordNumber private_first_ = 0;
    bool bank_written_ = false;
    bool bank_private_ = false;
    bool searching_written_ = false;
    int until_clock_check_ = 0;  // the first record looks at the keyboard at once
    std::chrono::steady_clock::time_point last_poll_{};
};

}  // namespace

Feature FullTextSearch(Program& program) { return FullTextRun(program).Run(); }

void Chime(Program& program)
{
    for (const double frequency : {400.0, 600.0, 800.0, 1000.0}) program.console.Tone(frequency, 1);
}

}  // namespace wortfix
