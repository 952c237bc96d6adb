#include "maintenance/add_terms.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "records/database_files.hh"
#include "records/private_library.hh"
#include "tests/support/child_process.hh"
#include "tests/support/held_lock.hh"
#include "tests/support/maintenance_fixture.hh"
#include "tests/support/screen_dump.hh"

namespace wortfix {
namespace {

// Keys that fill the form: the term, then the three lines, each ended with
// Enter; F2 ends the input.
HeadlessTerminal& TypeEntry(HeadlessTerminal& t, const std::string& term, const std::string& line1 = "",
                            const std::string& line2 = "", const std::string& line3 = "")
{
    t.PushText(term);
    t.PushKey(Keys::Enter);
    t.PushText(line1);
    t.PushKey(Keys::Enter);
    t.PushText(line2);
    t.PushKey(Keys::Enter);
    t.PushText(line3);
    t.PushKey(Keys::F(2));
    return t;
}

// The first menu: zurück, speichern, Abbruch; the second: nächste, Ende.
void ChooseStore(HeadlessTerminal& t)
{
    t.PushKey(Keys::Down);
    t.PushKey(Keys::Enter);
}
void ChooseAbort(HeadlessTerminal& t)
{
    t.PushKey(Keys::Up);
    t.PushKey(Keys::Enter);
}
void ChooseNext(HeadlessTerminal& t) { t.PushKey(Keys::Enter); }
void ChooseEnd(HeadlessTerminal& t)
{
    t.PushKey(Keys::Down);
    t.PushKey(Keys::Enter);
}

struct AddTermsTest : MaintenanceFixture {
    std::string RowTextOf(const CellGrid& grid, int row, int column, int count) const
    {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>(CellOf(grid, row, column + i).character);
        return text;
    }
};

const char* const FormPicture = R"(
█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█
█                 ╔═══════════════════════════╗               █
█                 ║     Privat-Bibliothek     ║               █
█                 ║         erweitern         ║               █
█                 ╚═══════════════════════════╝               █
█                                                             █
█                                                             █
█     ╔═══════════════════╗  ╔═══════════════════════════╗    █
█     ║    Suchbegriff    ║  ║ Erläuterungen zum Begriff ║    █
█     ╟───────────────────╢  ╟───────────────────────────╢    █
█     ║■                  ║  ║                           ║    █
█     ╚═══════════════════╝  ║                           ║    █
█                            ║                           ║    █
█                            ╚═══════════════════════════╝    █
█                                                             █
█       ╔BIBLIOTHEK╦══BANK══╦═SATZ═╦══════BEGRIFF══════╗      █
█       ║  Privat  ║        ║      ║                   ║      █
█       ╚══════════╩════════╩══════╩═══════════════════╝      █
█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█
)";

TEST_F(AddTermsTest, DrawsTheFormInItsWindowInBothModes)
{
    struct ModeCase {
        const char* mode;
        std::uint8_t window, form, heading, status, field;
    };
    for (const ModeCase& mode :
         {ModeCase{"F", 0x17, 0x17, 0x2F, 0x2F, 0x17}, ModeCase{"M", 0x70, 0x7F, 0x7F, 0x7F, 0x70}}) {
        SCOPED_TRACE(mode.mode);
        UseMode(mode.mode);
        Script({[](HeadlessTerminal& t) { t.PushKey(Keys::Esc); }, ChooseAbort});
        EXPECT_EQ(AddTerms(program), Feature::MainMenu);
        EXPECT_EQ(windows.OpenCount(), 1) << "the window is left for the main menu";

        const CellGrid& form = Screens().at(0);
        EXPECT_EQ("\n" + ScreenText(form, {4, 8, 19, 63}), FormPicture);
        EXPECT_EQ(RowTextOf(form, 1, 21, 41), Cp437(" Daten eingeben!  ESC-Taste =MENÜ-Auswahl"));
        // Frame, labels and box lines in one colour; heading and status cells in another.
        for (const auto& [row, column] : {std::pair{4, 8}, {13, 8}, {22, 70}, {9, 12}})
            EXPECT_EQ(CellOf(form, row, column).attribute, mode.window) << row << "/" << column;
        for (const auto& [row, column] : {std::pair{5, 26}, {9, 30}, {12, 19}, {17, 37}, {19, 16}, {20, 36}})
            EXPECT_EQ(CellOf(form, row, column).attribute, mode.form) << row << "/" << column;
        for (int column = 27; column <= 53; ++column) {
            EXPECT_EQ(CellOf(form, 6, column).attribute, mode.heading) << column;
            EXPECT_EQ(CellOf(form, 7, column).attribute, mode.heading) << column;
        }
        for (const auto& [first, last] : {std::pair{17, 26}, {28, 35}, {37, 42}, {44, 62}})
            for (int column = first; column <= last; ++column)
                EXPECT_EQ(CellOf(form, 20, column).attribute, mode.status) << column;
        EXPECT_EQ(CellOf(form, 20, 27).attribute, mode.form);
        // The fields: the current one with the cursor, the others as fields that are not current.
        EXPECT_EQ(CellOf(form, 14, 15), (Cell{0xFE, 0xF0}));
        EXPECT_EQ(CellOf(form, 14, 16).attribute, 0x70);
        for (int row = 14; row <= 16; ++row) EXPECT_EQ(CellOf(form, row, 38).attribute, mode.field) << row;
        windows.CloseWindow();
    }
}

TEST_F(AddTermsTest, StoresTheEntryAsTypedAtTheEndOfItsDatabase)
{
    const std::string before = DatabaseBytes({"Abend", "Apfelbaum"}, {"Altbau"});
    WriteBytes(Database('A'), before);
    Script({[](HeadlessTerminal& t) { TypeEntry(t, "apfel", "Frucht des Apfelbaums", "rund", ""); },
            ChooseStore, ChooseEnd});
    EXPECT_EQ(AddTerms(program), Feature::MainMenu);

    const std::string after = DatabaseFile('A');
    ASSERT_EQ(after.size(), before.size() + 100);
    EXPECT_EQ(after.substr(0, before.size()), before) << "record 27 and every other record unchanged";
    EXPECT_EQ(RecordsOf(after, 104, 104), RecordBytes("apfel", "Frucht des Apfelbaums", "rund", ""));
    EXPECT_EQ(Files(), std::vector<std::string>{"WORTFIXA.DBS"});
    EXPECT_FALSE(files.database.IsOpen());

    // Before storing: the database and the term in capitals; after: the record number, blinking.
    const CellGrid& offered = Screens().at(1);
    EXPECT_EQ(RowTextOf(offered, 20, 28, 8), "WORTFIXA");
    EXPECT_EQ(RowTextOf(offered, 20, 44, 19), "APFEL              ");
    EXPECT_EQ(RowTextOf(offered, 20, 37, 6), "      ");
    const CellGrid& stored = Screens().at(2);
    EXPECT_EQ(RowTextOf(stored, 20, 37, 6), "  104 ");
    for (int column = 38; column <= 41; ++column) EXPECT_EQ(CellOf(stored, 20, column).attribute, 0xAF);
    EXPECT_EQ(RowTextOf(stored, 7, 30, 23), Cp437("    Nächste Eingabe    ")) << "the second menu";
}

TEST_F(AddTermsTest, StoresEveryFieldWholeTrailingBlanksIncluded)
{
    struct EntryCase {
        const char* name;
        std::vector<KeyCode> keys;
        std::string stored;
    };
    const auto text = [](std::string_view s) {
        std::vector<KeyCode> keys;
        for (const char c : s) keys.push_back(OrdinaryKey(static_cast<std::uint8_t>(c)));
        return keys;
    };
    const auto join = [](std::vector<std::vector<KeyCode>> parts) {
        std::vector<KeyCode> keys;
        for (auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
        return keys;
    };
    const std::vector<EntryCase> cases = {
        {"a term of 19 characters", join({text("Zahnradbahnstrecken"), {Keys::F(2)}}),
         RecordBytes("Zahnradbahnstrecken")},
        {"typing past the field's end overwrites its last cell", join({text("Zwanzigzeichenlanger!"), {Keys::F(2)}}),
         RecordBytes("Zwanzigzeichenlang!")},
        {"a line shortened with Backspace keeps its blanks",
         join({text("Zaun"), {Keys::Down}, text("Gartenzaun aus Holz"), {Keys::Backspace, Keys::Backspace},
               {Keys::Down}, text("  eingerueckt"), {Keys::Up, Keys::Up}, text("z"), {Keys::F(2)}}),
         RecordBytes("zaun", "Gartenzaun aus Ho", "  eingerueckt")},
        {"Up from the term reaches the last line", join({text("Zeder"), {Keys::Up}, text("Nadelbaum"), {Keys::F(2)}}),
         RecordBytes("Zeder", "", "", "Nadelbaum")},
    };
    for (const EntryCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::filesystem::remove(Database('Z'));
        Script({[&](HeadlessTerminal& t) {
                    for (const KeyCode& key : entry.keys) t.PushKey(key);
                },
                ChooseStore, ChooseEnd});
        AddTerms(program);
        windows.CloseWindow();
        EXPECT_EQ(RecordsOf(DatabaseFile('Z'), 101, 101), entry.stored);
    }
}

TEST_F(AddTermsTest, NumbersTwoEntriesOfOneVisitOneAfterTheOther)
{
    WriteBytes(Database('B'), DatabaseBytes({"Baum"}, {}));
    Script({[](HeadlessTerminal& t) { TypeEntry(t, "Birke", "Laubbaum"); }, ChooseStore, ChooseNext,
            [](HeadlessTerminal& t) { TypeEntry(t, "Buche", "Laubbaum"); }, ChooseStore, ChooseEnd});
    AddTerms(program);
    const std::string after = DatabaseFile('B');
    ASSERT_EQ(after.size(), 103u * 100);
    EXPECT_EQ(RecordsOf(after, 102, 103), RecordBytes("Birke", "Laubbaum") + RecordBytes("Buche", "Laubbaum"));
    EXPECT_EQ(RowTextOf(Screens().at(2), 20, 38, 4), " 102");
    EXPECT_EQ(RowTextOf(Screens().at(3), 20, 37, 6), "      ") << "the next form starts with blank cells";
    EXPECT_EQ(RowTextOf(Screens().at(3), 14, 16, 4), "    ") << "and empty fields";
    EXPECT_EQ(RowTextOf(Screens().at(5), 20, 38, 4), " 103");
}

TEST_F(AddTermsTest, UmlautsGoToTheDatabaseOfTheirBaseLetter)
{
    const struct {
        std::string term;
        char letter;
        std::string shown;
    } cases[] = {
        {Cp437("Ärger"), 'A', Cp437("ÄRGER")},
        {Cp437("öl"), 'O', Cp437("ÖL")},
        {Cp437("Über"), 'U', Cp437("ÜBER")},
        {Cp437("ü"), 'U', Cp437("Ü")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.term);
        std::filesystem::remove(Database(entry.letter));
        Script({[&](HeadlessTerminal& t) { TypeEntry(t, entry.term); }, ChooseStore, ChooseEnd});
        AddTerms(program);
        windows.CloseWindow();
        EXPECT_EQ(RecordsOf(DatabaseFile(entry.letter), 101, 101), RecordBytes(entry.term));
        EXPECT_EQ(RowTextOf(Screens().at(1), 20, 28, 8), std::string("WORTFIX") + entry.letter);
        EXPECT_EQ(RowTextOf(Screens().at(1), 20, 44, entry.shown.size()), entry.shown);
    }
}

TEST_F(AddTermsTest, EscAndStartingAgainStoreNothingAndTheAbortLeaves)
{
    WriteBytes(Database('K'), DatabaseBytes({"Kahn"}, {}));
    const std::string before = DatabaseFile('K');
    // Esc in the form leads to the menu; "Zurück zur Eingabe" clears the form.
    Script({[](HeadlessTerminal& t) {
                t.PushText("Kiel");
                t.PushKey(Keys::Esc);
            },
            [](HeadlessTerminal& t) { t.PushKey(Keys::Enter); },
            [](HeadlessTerminal& t) { TypeEntry(t, "Kamm"); }, ChooseAbort});
    EXPECT_EQ(AddTerms(program), Feature::MainMenu);
    EXPECT_EQ(RowTextOf(Screens().at(1), 7, 28, 27), Cp437("    Zurück  zur Eingabe    ")) << "Esc led to the menu";
    EXPECT_EQ(RowTextOf(Screens().at(2), 14, 16, 3), "   ") << "the typed term is gone";
    EXPECT_EQ(RowTextOf(Screens().at(2), 20, 44, 4), "    ");
    EXPECT_EQ(DatabaseFile('K'), before);
}

TEST_F(AddTermsTest, TwentyPassesUseOneWindow)
{
    std::vector<int> open_windows;
    std::vector<Step> script;
    for (int pass = 1; pass <= 20; ++pass) {
        const std::string term = "Bach " + std::to_string(pass);
        script.push_back([this, term, &open_windows](HeadlessTerminal& t) {
            open_windows.push_back(windows.OpenCount());
            TypeEntry(t, term);
        });
        script.push_back(pass % 2 == 0 ? Step(ChooseStore) : Step([](HeadlessTerminal& t) { t.PushKey(Keys::Enter); }));
        if (pass % 2 == 0) script.push_back(pass == 20 ? Step(ChooseEnd) : Step(ChooseNext));
    }
    Script(script);
    EXPECT_EQ(AddTerms(program), Feature::MainMenu);
    EXPECT_EQ(open_windows, std::vector<int>(20, 1));
    EXPECT_EQ(windows.OpenCount(), 1);
    EXPECT_EQ(DatabaseFile('B').size(), 110u * 100) << "ten entries stored after the reserved part";
    EXPECT_EQ(RecordsOf(DatabaseFile('B'), 110, 110), RecordBytes("Bach 20"));
}

TEST_F(AddTermsTest, RefusesATermThatNamesNoDatabaseAndKeepsTheTypedText)
{
    for (const std::string& term : {std::string(""), std::string(" Anfang"), std::string("1. Liga"),
                                   std::string("-ismus"), Cp437("ßig")}) {
        SCOPED_TRACE(term);
        speaker.tones.clear();
        Script({[&](HeadlessTerminal& t) { TypeEntry(t, term, "Erkl\x84rung"); }, ChooseStore,
                [](HeadlessTerminal& t) { t.PushKey(Keys::Esc); }, ChooseAbort});
        EXPECT_EQ(AddTerms(program), Feature::MainMenu);
        windows.CloseWindow();

        const CellGrid& refused = Screens().at(2);
        EXPECT_EQ(RowTextOf(refused, 1, 21, 41), " Erstes Zeichen muss ein Buchstabe sein! ");
        EXPECT_EQ(RowTextOf(refused, 14, 16, 18), (term + std::string(19, ' ')).substr(1, 18))
            << "back in the form with the typed text";
        EXPECT_EQ(RowTextOf(refused, 14, 38, 9), "Erkl\x84rung");
        EXPECT_EQ(RowTextOf(Screens().at(1), 20, 28, 8), "        ") << "no database to name";
        ASSERT_EQ(speaker.tones.size(), 2u);
        EXPECT_EQ(speaker.tones[0], (RecordedTone{600, 1}));
        EXPECT_EQ(speaker.tones[1], (RecordedTone{800, 1}));
        EXPECT_TRUE(Files().empty()) << "no file is created";
    }
}

// Root may write anywhere, so the child drops to an unprivileged user for
// whom the data directory and its files are read-only. The entry cannot be
// stored: the reason is on the message line, the typed text stays in the
// form, and Esc and the abort leave as usual.
TEST_F(AddTermsTest, ARefusedWriteKeepsTheTypedEntryAndSaysWhy)
{
    WriteBytes(Database('B'), DatabaseBytes({"Baum"}, {}));
    const std::string before = DatabaseFile('B');
    ASSERT_EQ(::chmod(Database('B').c_str(), 0444), 0);
    ASSERT_EQ(::chmod(directory.path().c_str(), 0555), 0);
    for (const std::string term : {"Birke", "Zeder"}) {  // a database there, and one the directory lacks
        SCOPED_TRACE(term);
        const ChildResult result = RunInChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
            Script({[&](HeadlessTerminal& t) { TypeEntry(t, term, "Laubbaum", "mit Rinde"); }, ChooseStore,
                    [](HeadlessTerminal& t) { t.PushKey(Keys::Esc); }, ChooseAbort});
            if (AddTerms(program) != Feature::MainMenu) return 4;
            const CellGrid& refused = Screens().at(2);
            if (RowTextOf(refused, 1, 21, 41) != "Schreibschutz! Eintrag nicht gespeichert.") return 5;
            if (RowTextOf(refused, 14, 15, 19) != (term + std::string(19, ' ')).substr(0, 19)) return 6;
            if (RowTextOf(refused, 14, 38, 8) != "Laubbaum" || RowTextOf(refused, 15, 38, 9) != "mit Rinde") return 7;
            if (RowTextOf(refused, 20, 38, 4) == "0002" || RowTextOf(refused, 20, 38, 4) == "0101") return 8;
            return 0;
        });
        EXPECT_TRUE(result.exited && result.code == 0) << result.Describe();
    }
    ::chmod(directory.path().c_str(), 0755);
    EXPECT_EQ(DatabaseFile('B'), before);
    EXPECT_EQ(Files(), (std::vector<std::string>{"WORTFIXB.DBS"}));
}

TEST_F(AddTermsTest, EscWhileAnotherHoldsTheDatabaseStoresNothingAndKeepsTheTypedText)
{
    const std::string before = DatabaseBytes({"Abend"}, {});
    WriteBytes(Database('A'), before);
    terminal.keep_history = true;
    HeldLock other(Database('A'));
    Script({[](HeadlessTerminal& t) { TypeEntry(t, "Apfel", "Frucht"); },
            [](HeadlessTerminal& t) {
                ChooseStore(t);
                t.PushKey(Keys::Esc);  // while the store waits
            },
            [](HeadlessTerminal& t) { t.PushKey(Keys::Esc); }, ChooseAbort});
    EXPECT_EQ(AddTerms(program), Feature::MainMenu);

    bool wait_shown = false;
    for (const CellGrid& grid : terminal.history)
        wait_shown = wait_shown || RowTextOf(grid, 1, 21, 41) == "WORTFIXA.DBS belegt, warte... ESC=ABBRUCH";
    EXPECT_TRUE(wait_shown);
    const CellGrid& given_up = Screens().at(2);
    EXPECT_EQ(RowTextOf(given_up, 1, 21, 41), " Nicht gespeichert: Datenbank belegt!    ");
    EXPECT_EQ(RowTextOf(given_up, 14, 15, 5), "Apfel") << "back in the form with the typed text";
    EXPECT_EQ(RowTextOf(given_up, 14, 38, 6), "Frucht");
    EXPECT_EQ(RowTextOf(given_up, 20, 37, 6), "      ") << "no record number";
    other.Release();
    EXPECT_EQ(DatabaseFile('A'), before);
}

// A database that is missing or shorter than its reserved part gets the
// rest of that part before the entry, which so becomes record 101.
TEST_F(AddTermsTest, LaysDownTheReservedPartBeforeTheFirstEntry)
{
    const std::string blank = RecordBytes("");
    std::string thirty;
    for (int r = 1; r <= 30; ++r) thirty += RecordBytes("alt " + std::to_string(r), "x");
    std::string thirty_blank;
    for (int r = 1; r <= 30; ++r) thirty_blank += r % 2 == 0 ? blank : std::string(100, '\0');
    const struct {
        const char* name;
        std::optional<std::string> existing;
    } cases[] = {{"missing", std::nullopt}, {"empty", std::string()}, {"thirty blank records", thirty_blank},
                 {"half a record", std::string(50, 'h')}};
    const EntryRecord entry{"Chor", "Saenger", "", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Database('C'));
        if (c.existing) WriteBytes(Database('C'), *c.existing);
        ASSERT_TRUE(files.database.Open('C'));
        EXPECT_EQ(AppendPrivateEntry(files.database, entry), 101);
        EXPECT_EQ(PrivateStart(files.database), 101);
        files.CloseAllFiles();

        const std::string after = DatabaseFile('C');
        ASSERT_EQ(after.size(), 101u * 100);
        const int kept = c.existing ? static_cast<int>(c.existing->size() / 100) : 0;
        for (int r = 1; r <= kept; ++r) {
            if (r != 27) {
                EXPECT_EQ(RecordsOf(after, r, r), c.existing->substr(static_cast<std::size_t>(r - 1) * 100, 100)) << r;
            }
        }
        for (int r = 1; r <= 100; ++r) {
            if (r == 27) {
                EXPECT_EQ(RecordsOf(after, r, r), RecordBytes("101"));
            } else if (r > kept) {
                EXPECT_EQ(RecordsOf(after, r, r), blank) << r;
            }
        }
        EXPECT_EQ(RecordsOf(after, 101, 101), entry.ToBytes());
    }
    // Once the part is there, entries follow one another.
    ASSERT_TRUE(files.database.Open('C'));
    EXPECT_EQ(AppendPrivateEntry(files.database, entry), 102);
    files.CloseAllFiles();

    // A short file whose entries were appended without a reserved part keeps
    // them where they are, all private: the new entry follows them.
    std::filesystem::remove(Database('C'));
    WriteBytes(Database('C'), thirty);
    ASSERT_TRUE(files.database.Open('C'));
    EXPECT_EQ(AppendPrivateEntry(files.database, entry), 31);
    files.CloseAllFiles();
    EXPECT_EQ(DatabaseFile('C'), thirty + entry.ToBytes());
}

TEST_F(AddTermsTest, TwoProgramsAddingToOneLetterLoseNothing)
{
    constexpr int PerProgram = 40;
    const auto add = [](char tag) {
        DatabaseFiles own;
        for (int i = 0; i < PerProgram; ++i) {
            ASSERT_TRUE(own.database.Open('D'));
            AppendPrivateEntry(own.database, {std::string(1, tag) + std::to_string(i), "", "", ""});
            own.CloseAllFiles();
        }
    };
    std::thread first(add, 'x');
    std::thread second(add, 'y');
    first.join();
    second.join();

    const std::string after = DatabaseFile('D');
    ASSERT_EQ(after.size(), (100u + 2 * PerProgram) * 100);
    EXPECT_EQ(RecordsOf(after, 27, 27), RecordBytes("101")) << "the reserved part was laid down once";
    std::vector<std::string> stored;
    for (int r = 101; r <= 100 + 2 * PerProgram; ++r) stored.push_back(RecordsOf(after, r, r));
    for (const char tag : {'x', 'y'})
        for (int i = 0; i < PerProgram; ++i)
            EXPECT_EQ(std::count(stored.begin(), stored.end(), RecordBytes(std::string(1, tag) + std::to_string(i))), 1)
                << tag << i;
}

}  // namespace
}  // namespace wortfix
