#include "tools/wortfix-db/query_commands.hh"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "base/german_numbers.hh"
#include "base/settings.hh"
#include "base/visible_text.hh"
#include "records/data_directory.hh"
#include "records/database_files.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"
#include "records/private_library.hh"
#include "records/term_query.hh"
#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_line_options.hh"
#include "tools/wortfix-db/database_trouble.hh"
#include "tools/wortfix-db/dictionary_terms.hh"
#include "tools/wortfix-db/entry_output.hh"
#include "tools/wortfix-db/forgiving_lookup.hh"
#include "tools/wortfix-db/parallel_full_text.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"

namespace wortfix {

const char* const LookupCommandHelp =
    "Aufruf: wortfix-db lookup BEGRIFF… [--dir VERZEICHNIS] [--json] [--exact]\n"
    "Zeigt die Treffer, die die Begriffssuche des Programms für BEGRIFF zeigt, in\n"
    "ihrer Reihenfolge: erst die Gruppe der Stammbank, dann die Privatbank. Eine\n"
    "UTF-8-Zeile je Treffer:\n"
    "Buchstabe<TAB>Satz<TAB>master|private<TAB>Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3,\n"
    "ohne Leerzeichen am Feldende. BEGRIFF wird wie im Suchfeld geprüft (höchstens\n"
    "19 Zeichen: Buchstaben, ä ö ü ß und Leerzeichen; zwei Leerzeichen beenden ihn).\n"
    "Ist BEGRIFF selbst kein Begriff, zeigt lookup auch die Einträge zur Schreibung\n"
    "mit ä ö ü ß (Strasse: Straße) oder zur Grundform (Häuser: Haus), je mit einer\n"
    "Zeile „Häuser → Haus (Grundform)“ auf der Fehlerausgabe; ohne jeden Treffer dort\n"
    "„Meinten Sie: …“ mit bis zu fünf ähnlichen Begriffen. Mehrere BEGRIFFE werden\n"
    "nacheinander beantwortet, - liest einen je Zeile von der Standardeingabe.\n"
    "  --dir VERZEICHNIS  die Datenbanken dort (sonst das Datenverzeichnis des\n"
    "                     Programms: WORTFIX_DATA, das aktuelle Verzeichnis mit\n"
    "                     Datenbanken, das Verzeichnis des Benutzers; vor dem\n"
    "                     ersten Start die installierten Stammdaten; angelegt\n"
    "                     wird nichts)\n"
    "  --json             JSON Lines: ein JSON-Objekt je Zeile mit denselben Feldern\n"
    "                     und \"query\", \"match\" (direct, spelling, base form,\n"
    "                     suggestion); Vorschläge mit \"suggestion\": true\n"
    "  --exact            nur die Begriffssuche des Programms, ohne Schreibweisen,\n"
    "                     Grundformen und Vorschläge\n"
    "Rückgabewert: 0 gefunden, 1 nichts gefunden (auch mit Vorschlägen), 2 unzulässiger\n"
    "Begriff, falscher Aufruf oder Dateifehler, auch eine fehlende oder beschädigte\n"
    "Datenbank (nach den Treffern, die sie noch hergab); bei mehreren BEGRIFFEN der\n"
    "höchste.\n";

const char* const SearchCommandHelp =
    "Aufruf: wortfix-db search TEXT [--dir VERZEICHNIS] [--json] [--color[=WANN]] [-j N]\n"
    "Zeigt die Einträge aller 26 Datenbanken, deren Begriff oder Erläuterung TEXT\n"
    "enthält (Groß- und Kleinschreibung gleich, Umlaute eingeschlossen), wie die\n"
    "Volltextsuche des Programms: A bis Z, in Satzfolge, ab Satz 101. Zeilen wie bei\n"
    "lookup, dazu eine achte Spalte mit der Stelle des ersten Vorkommens in Begriff\n"
    "und den drei Zeilen (p1,p2,p3,p4; 0 = nicht darin).\n"
    "  --dir VERZEICHNIS  die Datenbanken dort (sonst wie bei lookup)\n"
    "  --json             JSON Lines: ein JSON-Objekt je Zeile, mit \"positions\"\n"
    "  --color[=WANN]     Vorkommen farbig: auto (auf einem Terminal; ohne WANN),\n"
    "                     always oder never (Vorgabe)\n"
    "  -j N, --threads=N  mit N Threads suchen (Vorgabe: so viele, wie der Rechner\n"
    "                     Prozessorkerne hat); die Ausgabe bleibt dieselbe\n"
    "Rückgabewert: 0 gefunden, 1 nichts gefunden, 2 falscher Aufruf oder\n"
    "Dateifehler, auch eine fehlende oder beschädigte Datenbank (nach allen\n"
    "Treffern der übrigen).\n";

const char* const AddCommandHelp =
    "Aufruf: wortfix-db add BEGRIFF ZEILE1 [ZEILE2 [ZEILE3]] [--dir VERZEICHNIS] [--json]\n"
    "                      [--wait SEKUNDEN]\n"
    "Hängt den Eintrag an die Privatbank der Datenbank seines Anfangsbuchstabens an\n"
    "(Ä, Ö, Ü bei A, O, U), genau wie \"Begriffe hinzufügen\" im Programm: Begriff\n"
    "wie geschrieben, mit Leerzeichen auf 19, Zeilen auf 27 Zeichen aufgefüllt.\n"
    "Zeigt Buchstabe<TAB>Satznummer des neuen Eintrags. Ein Begriff, der nicht mit\n"
    "einem Buchstaben A-Z, Ä, Ö oder Ü beginnt, ein zu langes Feld oder ein Zeichen\n"
    "ohne Code in Codepage 437 wird gemeldet; dann wird nichts geschrieben.\n"
    "  --dir VERZEICHNIS  die Datenbanken dort (sonst wie bei lookup)\n"
    "  --json             {\"letter\":…,\"record\":…} statt der Textzeile\n"
    "  --wait SEKUNDEN    so lange höchstens warten, wenn ein anderer Vorgang die\n"
    "                     Datenbank benutzt (Vorgabe 30); dann nichts geschrieben\n"
    "Rückgabewert: 0 gespeichert, 1 abgelehnt, Dateifehler oder zu lange gewartet,\n"
    "2 falscher Aufruf.\n";

const char* const ExportCommandHelp =
    "Aufruf: wortfix-db export ZIELVERZEICHNIS [--dir VERZEICHNIS] [--wait SEKUNDEN]\n"
    "Prüft die Privatbank aller 26 Datenbanken und kopiert sie wie das Programm:\n"
    "die privaten Einträge der Datenbank L als Sätze 1, 2, 3, … nach\n"
    "ZIELVERZEICHNIS/PRIVAT-L.DB0; eine vorhandene Datei wird Satz für Satz\n"
    "überschrieben, nicht gekürzt. Für eine Datenbank ohne private Einträge wird\n"
    "keine Datei angelegt. Zeigt die Bytezahl und jede geschriebene Datei.\n"
    "  --dir VERZEICHNIS  die Datenbanken dort (sonst wie bei lookup)\n"
    "  --wait SEKUNDEN    so lange höchstens warten, wenn ein anderer Vorgang eine\n"
    "                     Datei benutzt (Vorgabe 30)\n"
    "Rückgabewert: 0 in Ordnung (auch ohne private Einträge), 1 Dateifehler oder\n"
    "zu lange gewartet, 2 falscher Aufruf.\n";

namespace {

constexpr int Found = 0;
constexpr int NothingFound = 1;
constexpr int Trouble = 2;  // lookup and search
constexpr int Done = 0;
constexpr int Refused = 1;  // add and export
constexpr int WrongCall = 2;

enum class Colour { Never, Auto, Always };

// The options every command may take; each command says which it accepts.
struct Options {
    static constexpr unsigned Json = 1, Colours = 2, Exact = 4, Threads = 8, Wait = 16;
    std::vector<std::string> operands;
    std::chrono::seconds wait = DefaultLockWait;
    std::optional<std::filesystem::path> directory;
    bool json = false;
    bool exact = false;
    Colour colour = Colour::Never;
    unsigned threads = 0;  // 0: one per processor core
};

struct ParseResult {
    Options options;
    std::string mistake;  // empty when the call is right
};

ParseResult Parse(const std::vector<std::string>& arguments, unsigned accepted)
{
    ParseResult result;
    Options& options = result.options;
    bool operands_only = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (operands_only || argument == "-" || !argument.starts_with("-")) {
            options.operands.push_back(argument);
        } else if (argument == "--") {
            operands_only = true;
        } else if (IsValuedOption(argument, "--dir")) {
            const auto value = OptionValue(arguments, i);
            if (!value || value->empty()) {
                result.mistake = "--dir erwartet ein VERZEICHNIS";
                return result;
            }
            options.directory = *value;
        } else if ((argument == "-j" || argument == "--threads" || argument.starts_with("--threads=") ||
                    (argument.starts_with("-j") && argument.size() > 2)) &&
                   (accepted & Options::Threads) != 0) {
            std::string value;
            if (argument == "-j" || argument == "--threads") {
                if (i + 1 == arguments.size()) {
                    result.mistake = "-j erwartet eine Zahl von Threads";
                    return result;
                }
                value = arguments[++i];
            } else {
                value = argument.substr(argument.starts_with("-j") ? 2 : 10);
            }
            const auto number = value.find_first_not_of("0123456789") == std::string::npos && !value.empty() &&
                                        value.size() <= 4
                                    ? std::stoul(value)
                                    : 0;
            if (number < 1) {
                result.mistake = "-j erwartet eine Zahl von Threads ab 1, nicht " + value;
                return result;
            }
            options.threads = static_cast<unsigned>(number);
        } else if (IsValuedOption(argument, "--wait") && (accepted & Options::Wait) != 0) {
            if (auto mistake = TakeWaitOption(arguments, i, options.wait)) {
                result.mistake = std::move(*mistake);
                return result;
            }
        } else if (argument == "--json" && (accepted & Options::Json) != 0) {
            options.json = true;
        } else if (argument == "--exact" && (accepted & Options::Exact) != 0) {
            options.exact = true;
        } else if ((argument == "--color" || argument.starts_with("--color=")) && (accepted & Options::Colours) != 0) {
            const std::string when = argument == "--color" ? "auto" : argument.substr(8);
            if (when == "auto") options.colour = Colour::Auto;
            else if (when == "always") options.colour = Colour::Always;
            else if (when == "never") options.colour = Colour::Never;
            else {
                result.mistake = "--color erwartet auto, always oder never, nicht " + when;
                return result;
            }
        } else {
            result.mistake = "unbekannte Option " + argument;
            return result;
        }
    }
    return result;
}

int WrongUsage(const std::string& command, const std::string& mistake)
{
    std::cerr << "wortfix-db: " << VisibleText(mistake) << " (Hilfe: wortfix-db " << command << " --help)\n";
    return WrongCall;
}

// Every message may quote what was typed or read: shown visibly, so that no
// argument or file can drive the terminal.
void Complain(const std::string& message) { std::cerr << "wortfix-db: " << VisibleText(message) << "\n"; }

// --dir, or the directory the program would choose; nothing is created or
// filled here, as the program does for a new per-user directory.
std::filesystem::path DataDirectory(const Options& options)
{
    if (options.directory) return *options.directory;
    SettingsReader settings;
    return ChooseDataDirectory(DataDirectoryInputsFrom(settings)).directory;
}

// The same for reading: before the program's first start, while that
// directory would still be filled from the installed master data, those.
std::filesystem::path DirectoryToRead(const Options& options)
{
    if (options.directory) return *options.directory;
    SettingsReader settings;
    return DataDirectoryToRead(settings);
}

// A data directory must be a directory holding database files; the reason
// why it is not, in words.
std::optional<std::string> UnusableDataDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return directory.string() + " ist kein Verzeichnis; mit --dir oder WORTFIX_DATA das Datenverzeichnis nennen";
    if (!HoldsDatabaseFiles(directory))
        return directory.string() +
               " enthält keine Datenbank WORTFIXA.DBS … WORTFIXZ.DBS; das Programm legt sie beim ersten Start an, "
               "oder --dir nennt das Datenverzeichnis";
    return std::nullopt;
}

EntryFormat TextFormat(const Options& options)
{
    if (options.json) return EntryFormat::Json;
    const bool colours = options.colour == Colour::Always ||
                         (options.colour == Colour::Auto && ::isatty(STDOUT_FILENO) == 1 &&
                          SettingsReader().Text("TERM", "dumb") != "dumb");
    return colours ? EntryFormat::HighlightedText : EntryFormat::Text;
}

// A failing file ends lookup and search with 2, apart from "nothing found".
template <typename Run>
int ReportingFailures(Run&& run)
{
    try {
        return run();
    } catch (const FileError& error) {
        std::cerr << error.Report("wortfix-db") << "\n";
        return Trouble;
    }
}

// The words of the command line, a "-" among them standing for the lines of
// standard input (blanks around a line and empty lines left out).
template <typename Answer>
void ForEachWord(const std::vector<std::string>& operands, Answer&& answer)
{
    for (const std::string& operand : operands) {
        if (operand != "-") {
            answer(operand);
            continue;
        }
        for (std::string line; std::getline(std::cin, line);) {
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            answer(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
        }
    }
}

// The typed word as the search field takes it, and its search state; the
// program's error text on stderr when the field refuses it.
std::optional<std::string> SearchFieldTerm(const std::string& typed, SearchState& state)
{
    const auto term = Utf8ToCp437(typed);
    if (!term) {
        Complain("Der Suchbegriff „" + typed + "“ enthält ein Zeichen ohne Code in Codepage 437");
        return std::nullopt;
    }
    if (term->size() > SearchFieldWidth) {
        Complain("Der Suchbegriff „" + typed + "“ ist " + std::to_string(term->size()) +
                 " Zeichen lang; das Suchfeld fasst 19");
        return std::nullopt;
    }
    for (const char c : *term)
        if (!IsSearchFieldCharacter(c)) {
            Complain("Das Suchfeld nimmt nur Buchstaben, ä ö ü ß und Leerzeichen an, nicht „" +
                     Cp437ToUtf8(std::string_view(&c, 1)) + "“");
            return std::nullopt;
        }
    // The field as the program reads it back: 19 columns, blank after the term.
    const TermError error = ValidateSearchTerm(FitField(*term, SearchFieldWidth), state);
    if (error != TermError::None) {
        const TermErrorText text = TermErrorTexts(error);
        std::cerr << "wortfix-db: " << text.first << " " << text.second << "\n";
        return std::nullopt;
    }
    return term;
}

// The words of the JSON members and of the note on how a hit was found.
std::string_view MatchWord(MatchKind kind)
{
    switch (kind) {
    case MatchKind::Direct: return "direct";
    case MatchKind::Spelling: return "spelling";
    case MatchKind::BaseForm: return "base form";
    case MatchKind::Suggestion: return "suggestion";
    }
    return "";
}

std::string_view MatchNote(const ForgivingMatch& match)
{
    if (match.kind == MatchKind::Spelling) return "Schreibweise";
    return match.respelled ? "Schreibweise, Grundform" : "Grundform";
}

// One run of lookup over its words: the databases' terms and the spelling
// dictionary are read the first time a word needs them, and then kept.
class LookupRun {
public:
    explicit LookupRun(const Options& options)
        : options_(options), directory_(DirectoryToRead(options)), files_(directory_)
    {
    }

    int Answer(const std::string& typed)
    {
        SearchState state;
        const auto term = SearchFieldTerm(typed, state);
        if (!term) return Trouble;
        return ReportingFailures([&] { return Look(typed, *term, state); });
    }

private:
    int Look(const std::string& typed, const std::string& term, SearchState& state)
    {
        const std::string members = options_.exact ? std::string() : Members(typed, MatchKind::Direct);
        // A key of 18 characters ends in the field's blank; the term is compared without it.
        const std::string key = TrimmedKey(term);
        int hits = 0;
        bool is_term = false;
        const std::string name = *DatabaseFileName(state.DatabaseLetter);
        if (!files_.database.OpenIfExists(state.DatabaseLetter)) {
            // A directory without any database is the wrong one; a missing
            // database is no answer "nothing found".
            const auto unusable = UnusableDataDirectory(directory_);
            Complain(unusable ? *unusable : MissingDatabaseText(directory_, name));
            return Trouble;
        }
        ForEachLookupHit(files_, state, [&](RecordNumber n, const EntryRecord& record, bool private_phase) {
            PrintedEntry printed{state.DatabaseLetter, n, private_phase, &record, std::nullopt, 0, members};
            PrintEntry(std::cout, printed, Format());
            ++hits;
            is_term = is_term || TrimmedKey(record.term) == key;
        });
        const auto damage = DamagedDatabaseText(directory_, name, files_.database.ByteLength());
        files_.CloseAllFiles();
        if (damage) {
            std::cout.flush();
            Complain(*damage);
            return Trouble;
        }
        if (options_.exact || is_term) return hits > 0 ? Found : NothingFound;

        const ForgivingLookup& forgiving = Forgiving();
        const ForgivingMatch match = forgiving.Find(term);
        if (!match.terms.empty() && match.kind != MatchKind::Direct) {
            for (const DictionaryTerm* found : match.terms) {
                Note(typed + " → " + Cp437ToUtf8(found->shown) + " (" + std::string(MatchNote(match)) + ")");
                PrintEntries(*found, Members(typed, match.kind));
            }
            return Found;
        }
        if (hits > 0) return Found;

        const ForgivingMatch suggestions = forgiving.Suggest(term);
        if (suggestions.terms.empty()) return NothingFound;
        if (options_.json) {
            for (const DictionaryTerm* near : suggestions.terms)
                PrintEntries(*near, Members(typed, MatchKind::Suggestion) + ",\"suggestion\":true");
        } else {
            std::string names;
            for (const DictionaryTerm* near : suggestions.terms)
                names += (names.empty() ? "" : ", ") + Cp437ToUtf8(near->shown);
            Note("Meinten Sie: " + names);
        }
        return NothingFound;
    }

    static std::string TrimmedKey(const std::string& cp437) { return UpperCase(WithoutFill(cp437)); }

    EntryFormat Format() const { return options_.json ? EntryFormat::Json : EntryFormat::Text; }

    std::string Members(const std::string& typed, MatchKind kind) const
    {
        return ",\"query\":" + JsonString(typed) + ",\"match\":\"" + std::string(MatchWord(kind)) + "\"";
    }

    // A line for people on stderr, after the entries printed before it.
    void Note(const std::string& line) const
    {
        if (options_.json) return;
        std::cout.flush();
        std::cerr << VisibleText(line) << "\n";
    }

    void PrintEntries(const DictionaryTerm& term, const std::string& members)
    {
        for (const TermPlace& place : term.places) {
            if (!files_.database.IsOpen() || files_.database.Letter() != place.letter) {
                files_.CloseAllFiles();
                if (!files_.database.OpenIfExists(place.letter)) continue;
            }
            const EntryRecord record = files_.database.ReadRecord(place.record);
            PrintEntry(std::cout, {place.letter, place.record, place.private_bank, &record, std::nullopt, 0, members},
                       Format());
        }
        files_.CloseAllFiles();
    }

    const ForgivingLookup& Forgiving()
    {
        if (!forgiving_) {
            terms_ = DictionaryTerms::Load(directory_);
            forgiving_.emplace(*terms_, [this] { return Dictionary(); });
        }
        return *forgiving_;
    }

    const SpellingDictionary* Dictionary()
    {
        if (!dictionary_opened_) {
            dictionary_opened_ = true;
            const std::filesystem::path base = SpellingDictionaryBase();
            dictionary_ = SpellingDictionary::Open(base);
            if (!dictionary_)
                Complain("Das Rechtschreibwörterbuch " + base.string() +
                         ".dic fehlt; Grundformen nur nach Endungen (Paket hunspell-de-de installieren)");
        }
        return dictionary_.get();
    }

    const Options& options_;
    const std::filesystem::path directory_;
    DatabaseFiles files_;
    std::optional<DictionaryTerms> terms_;
    std::optional<ForgivingLookup> forgiving_;
    std::unique_ptr<SpellingDictionary> dictionary_;
    bool dictionary_opened_ = false;
};

}  // namespace

int LookupCommand(const std::vector<std::string>& arguments)
{
    const ParseResult parsed = Parse(arguments, Options::Json | Options::Exact);
    if (!parsed.mistake.empty()) return WrongUsage("lookup", parsed.mistake);
    const Options& options = parsed.options;
    if (options.operands.empty()) return WrongUsage("lookup", "lookup erwartet einen BEGRIFF oder mehrere");

    LookupRun run(options);
    int status = Found;
    ForEachWord(options.operands, [&](const std::string& word) { status = std::max(status, run.Answer(word)); });
    return status;
}

int SearchCommand(const std::vector<std::string>& arguments)
{
    const ParseResult parsed = Parse(arguments, Options::Json | Options::Colours | Options::Threads);
    if (!parsed.mistake.empty()) return WrongUsage("search", parsed.mistake);
    const Options& options = parsed.options;
    if (options.operands.size() != 1) return WrongUsage("search", "search erwartet genau einen TEXT");
    const std::string& typed = options.operands[0];
    if (typed.empty()) return WrongUsage("search", "TEXT ist leer");
    const auto text = Utf8ToCp437(typed);
    if (!text) {
        Complain("Der Text „" + typed + "“ enthält ein Zeichen ohne Code in Codepage 437");
        return Trouble;
    }

    return ReportingFailures([&] {
        const std::filesystem::path directory = DirectoryToRead(options);
        if (const auto unusable = UnusableDataDirectory(directory)) {
            Complain(*unusable);
            return Trouble;
        }
        const EntryFormat format = TextFormat(options);
        const FullTextMatcher matcher(*text);
        const unsigned threads =
            options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
        const int key_length = static_cast<int>(matcher.Key().size());
        std::vector<std::string> incomplete;
        const auto opened = [&](char letter, const DatabaseFiles* files) {
            const std::string name = *DatabaseFileName(letter);
            if (files == nullptr) incomplete.push_back(MissingDatabaseText(directory, name));
            else if (auto damage = DamagedDatabaseText(directory, name, files->database.ByteLength()))
                incomplete.push_back(std::move(*damage));
        };
        const long hits = SearchAllDatabases(
            directory, matcher, threads, std::cout, opened, [&](std::ostream& out, const FullTextHit& hit) {
                PrintEntry(out,
                           {hit.letter, hit.record, hit.private_bank, hit.entry, hit.positions.position, key_length, {}},
                           format);
            });
        // After the hits that could be found: the answer is incomplete.
        std::cout.flush();
        for (const auto& problem : incomplete) Complain(problem);
        if (!incomplete.empty()) return Trouble;
        return hits > 0 ? Found : NothingFound;
    });
}

int AddCommand(const std::vector<std::string>& arguments)
{
    const ParseResult parsed = Parse(arguments, Options::Json | Options::Wait);
    if (!parsed.mistake.empty()) return WrongUsage("add", parsed.mistake);
    const Options& options = parsed.options;
    if (options.operands.size() < 2 || options.operands.size() > 4)
        return WrongUsage("add", "add erwartet BEGRIFF und eine bis drei Zeilen");

    // Each field as the form would hold it: printable CP437 characters that
    // fit its width.
    static constexpr const char* Names[] = {"Der Begriff", "Zeile 1", "Zeile 2", "Zeile 3"};
    static constexpr std::size_t Widths[] = {TermWidth, LineWidth, LineWidth, LineWidth};
    std::string fields[4];
    for (std::size_t k = 0; k < options.operands.size(); ++k) {
        const std::string& typed = options.operands[k];
        const auto text = Utf8ToCp437(typed);
        if (!text) {
            Complain(std::string(Names[k]) + " „" + typed +
                     "“ enthält ein Zeichen ohne Code in Codepage 437; nichts geschrieben");
            return Refused;
        }
        for (const char c : *text) {
            const auto code = static_cast<unsigned char>(c);
            if (code < 32 || code == 127) {
                Complain(std::string(Names[k]) + " enthält ein Steuerzeichen; nichts geschrieben");
                return Refused;
            }
        }
        if (text->size() > Widths[k]) {
            Complain(std::string(Names[k]) + " „" + typed + "“ hat " + std::to_string(text->size()) +
                     " Zeichen, das Feld fasst " + std::to_string(Widths[k]) + "; nichts geschrieben");
            return Refused;
        }
        fields[k] = *text;
    }
    const EntryRecord entry{fields[0], fields[1], fields[2], fields[3]};
    if (!IsDatabaseLetter(DatabaseLetterOf(entry.term))) {
        Complain("Der Begriff muss mit einem Buchstaben A-Z, Ä, Ö oder Ü beginnen; nichts geschrieben");
        return Refused;
    }

    const std::filesystem::path directory = DataDirectory(options);
    if (const auto unusable = UnusableDataDirectory(directory)) {
        Complain(*unusable + "; nichts geschrieben");
        return Refused;
    }
    DatabaseFiles files(directory);
    BoundedLockWait wait(options.wait, std::cerr);
    files.SetLockWait(&wait);
    const auto added = AddPrivateEntry(files, entry);
    if (!added) return Refused;  // the letter was checked above
    if (options.json)
        std::cout << "{\"letter\":\"" << added->letter << "\",\"record\":" << added->record << "}\n";
    else
        std::cout << added->letter << '\t' << added->record << '\n';
    return Done;
}

int ExportCommand(const std::vector<std::string>& arguments)
{
    const ParseResult parsed = Parse(arguments, Options::Wait);
    if (!parsed.mistake.empty()) return WrongUsage("export", parsed.mistake);
    const Options& options = parsed.options;
    if (options.operands.size() != 1) return WrongUsage("export", "export erwartet ein ZIELVERZEICHNIS");
    const std::filesystem::path target = options.operands[0];

    const std::filesystem::path directory = DirectoryToRead(options);
    if (const auto unusable = UnusableDataDirectory(directory)) {
        Complain(*unusable + "; nichts geschrieben");
        return Refused;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(target, error)) {
        Complain(target.string() + " ist kein Verzeichnis; nichts geschrieben");
        return Refused;
    }

    // The check over all databases first, then the copy, as the program
    // does; missing databases are neither created nor counted.
    DatabaseFiles files(directory);
    BoundedLockWait wait(options.wait, std::cerr);
    files.SetLockWait(&wait);
    long long private_bytes = 0;
    for (const char letter : DatabaseLetters) {
        if (!files.database.OpenIfExists(letter)) continue;
        private_bytes += PrivateBytes(PrivateEntries(files.database));
        files.CloseAllFiles();
    }
    std::cout << "Privatbank: " << private_bytes << " Byte\n";
    if (private_bytes <= 1) {
        std::cout << "Keine Einträge in der Privatbank; keine Datei geschrieben\n";
        return Done;
    }
    int written = 0;
    for (const char letter : DatabaseLetters) {
        if (!files.database.OpenIfExists(letter)) continue;
        const RecordNumber records = ExportPrivateEntries(files, target);
        files.CloseAllFiles();
        if (records == 0) continue;
        std::cout << (target / *ExportFileName(letter)).string() << ": " << Counted(records, "Satz", "Sätze") << "\n";
        ++written;
    }
    std::cout << Counted(written, "Datei", "Dateien") << " geschrieben\n";
    return Done;
}

}  // namespace wortfix
