// wortfix-db lookup: the hits the program's term search shows for a term,
// and, where the term itself is none, its spellings with ä ö ü ß, its base
// forms and terms like it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "base/visible_text.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "records/sense_term.hh"
#include "records/term_index.hh"
#include "records/term_query.hh"
#include "tools/wortfix-db/command_line.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/database_trouble.hh"
#include "tools/wortfix-db/dictionary_terms.hh"
#include "tools/wortfix-db/entry_output.hh"
#include "tools/wortfix-db/forgiving_lookup.hh"
#include "tools/wortfix-db/indexed_terms.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"
#include "tools/wortfix-db/synonym_items.hh"
#include "tools/wortfix-db/term_index_upkeep.hh"
#include "tools/wortfix-db/tool_data_directory.hh"
#include "tools/wortfix-db/tool_messages.hh"
#include "tools/wortfix-db/tool_options.hh"

namespace wortfix {
namespace {

// A line of standard input is kept up to this many bytes from its first
// non-blank: far more than a term of 19 characters takes, far less than
// would burden the memory.
constexpr std::size_t KeptLineBytes = 1024;

struct InputLine {
    std::string text;
    bool cut = false;  // longer than KeptLineBytes
};

// The next line of standard input, blanks around it left out; false at its
// end. A failing read is a failing file.
bool ReadInputLine(InputLine& line)
{
    line.text.clear();
    line.cut = false;
    bool any = false;
    int c = EOF;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.text.empty() && (c == ' ' || c == '\t' || c == '\r')) continue;
        if (line.text.size() < KeptLineBytes) line.text += static_cast<char>(c);
        else line.cut = true;
    }
    if (c == EOF && std::ferror(stdin)) throw FileError(errno, "der Standardeingabe", "beim Lesen");
    if (!line.cut) line.text.erase(line.text.find_last_not_of(" \t\r") + 1);
    return any;
}

// The words of the command line, a "-" among them standing for the lines of
// standard input (empty lines left out); a line too long to keep is refused.
template <typename Answer, typename Refuse>
void ForEachWord(const std::vector<std::string>& operands, Answer&& answer, Refuse&& refuse_overlong)
{
    for (const std::string& operand : operands) {
        if (operand != "-") {
            answer(operand);
            continue;
        }
        for (InputLine line; ReadInputLine(line);) {
            if (line.cut) refuse_overlong(line.text);
            else if (!line.text.empty()) answer(line.text);
        }
    }
}

// The typed word as the search field takes it, and its search state; the
// program's error text on stderr when the field refuses it.
std::optional<std::string> SearchFieldTerm(const std::string& typed, SearchState& state)
{
    const auto term = Utf8ToCp437(typed);
    if (!term) {
        Complain("Der Suchbegriff „" + Echoed(typed) + "“ enthält ein Zeichen ohne Code in Codepage 437");
        return std::nullopt;
    }
    if (term->size() > SearchFieldWidth) {
        Complain("Der Suchbegriff „" + Echoed(typed) + "“ ist " + std::to_string(term->size()) +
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

// One run of lookup over its words. The word itself is answered from the
// term index when the directory has one, else from the database of its
// letter; the databases' terms and the spelling dictionary are read only
// when a forgiving step needs them without an index, and then kept.
class LookupRun {
public:
    explicit LookupRun(const CommandLine& line)
        : exact_(line.Has(ProgramOption) || line.Has(ExactOption)), prefix_(line.Has(PrefixOption)),
          synonyms_wanted_(line.Has(SynonymsOption)), labels_(!line.Has(WithoutLabelsOption)),
          json_(line.Has(JsonOption)), directory_(DirectoryToRead(line)), files_(directory_)
    {
    }

    int Answer(const std::string& typed)
    {
        SearchState state;
        const auto term = SearchFieldTerm(typed, state);
        if (!term) return ExitTrouble;
        return ReportingFileFailures([&] {
            const int status = Look(typed, *term, state);
            FlushSynonyms();
            return status;
        });
    }

    // Where this run looked for the index and found none that covers every
    // database, one is written for the next run, after the answers. Only a
    // person at a terminal is told why the call takes longer this once.
    void RenewStaleIndex()
    {
        if (!index_looked_for_ || (index_ && index_->CoversAll())) return;
        std::cout.flush();
        RenewTermIndexForLookup(directory_, ::isatty(STDERR_FILENO) == 1 ? &std::cerr : nullptr);
    }

private:
    int Look(const std::string& typed, const std::string& term, SearchState& state)
    {
        const std::string members = exact_ ? std::string() : Members(typed, MatchKind::Direct);
        // A key of 18 characters ends in the field's blank; the term is compared without it.
        const std::string key = TrimmedKey(term);
        const std::string name = *DatabaseFileName(state.DatabaseLetter);
        if (!files_.database.OpenIfExists(state.DatabaseLetter)) {
            // A directory without any database is the wrong one; a missing
            // database is no answer "nothing found".
            const auto unusable = UnusableDataDirectory(directory_);
            Complain(unusable ? *unusable : MissingDatabaseText(directory_, name));
            return ExitTrouble;
        }
        const bool whole_prefix = exact_ || prefix_;
        int hits = 0;
        long others = 0;  // entries that begin with the word and are not its own
        bool is_term = false;
        const IndexedTerms* indexed = whole_prefix ? nullptr : Indexed();
        if (indexed == nullptr) {
            ForEachLookupHit(files_, state, [&](RecordNumber n, const EntryRecord& record, bool private_phase) {
                const std::string found = TrimmedKey(record.term);
                is_term = is_term || found == key;
                if (!whole_prefix && !IsTermOfWord(found, key)) {
                    ++others;
                    return;
                }
                Show(state.DatabaseLetter, n, private_phase, record, members);
                ++hits;
            });
            if (!whole_prefix) is_term = hits > 0;
        }
        const auto damage = DamagedDatabaseText(directory_, name, files_.database.SettledByteLength());
        files_.CloseAllFiles();
        if (damage) {
            std::cout.flush();
            Complain(*damage);
            return ExitTrouble;
        }
        if (indexed != nullptr) {
            hits += PrintEntries(indexed->RecordsOfWord(key), members);
            is_term = hits > 0;
            others = indexed->CountWithPrefix(state.SearchKey, state.DatabaseLetter) - hits;
        }
        if (exact_ || is_term) {
            NoteOthers(typed, others, hits > 0);
            return hits > 0 ? ExitFound : ExitNothingFound;
        }

        const ForgivingLookup& forgiving = Forgiving();
        const ForgivingMatch match = forgiving.Find(term);
        if (!match.terms.empty() && match.kind != MatchKind::Direct) {
            for (const DictionaryTerm* found : match.terms) {
                Note(Echoed(typed) + " → " + Cp437ToUtf8(found->shown) + " (" + std::string(MatchNote(match)) + ")");
                if (whole_prefix) {
                    PrintEntries(*found, Members(typed, match.kind));
                    continue;
                }
                PrintEntries(RecordsOfWord(*found), Members(typed, match.kind));
            }
            NoteOthers(typed, others, false);
            return ExitFound;
        }
        if (hits > 0) return ExitFound;

        const ForgivingMatch suggestions = forgiving.Suggest(term);
        if (suggestions.terms.empty()) {
            NoteOthers(typed, others, false);
            return ExitNothingFound;
        }
        if (json_) {
            for (const DictionaryTerm* near : suggestions.terms)
                PrintEntries(*near, Members(typed, MatchKind::Suggestion) + ",\"suggestion\":true");
        } else {
            std::string names;
            for (const DictionaryTerm* near : suggestions.terms)
                names += (names.empty() ? "" : ", ") + Cp437ToUtf8(near->shown);
            Note("Meinten Sie: " + names);
        }
        NoteOthers(typed, others, false);
        return ExitNothingFound;
    }

    static std::string TrimmedKey(const std::string& cp437) { return UpperCase(WithoutFill(cp437)); }

    EntryFormat Format() const { return json_ ? EntryFormat::Json : EntryFormat::Text; }

    std::string Members(const std::string& typed, MatchKind kind) const
    {
        return ",\"query\":" + JsonString(typed) + ",\"match\":\"" + std::string(MatchWord(kind)) + "\"";
    }

    // A line for people on stderr, after the entries printed before it.
    void Note(const std::string& line) const
    {
        if (json_) return;
        std::cout.flush();
        std::cerr << VisibleText(line) << "\n";
    }

    // How many more entries begin with the word than were shown, and how to see them.
    void NoteOthers(const std::string& typed, long others, bool shown_own)
    {
        if (others <= 0 || exact_ || prefix_) return;
        FlushSynonyms();
        const std::string quoted = "„" + Echoed(typed) + "“";
        if (others == 1)
            Note(std::string(shown_own ? "1 weiterer Eintrag beginnt" : "1 Eintrag beginnt") + " mit " + quoted +
                 "; --prefix zeigt ihn");
        else
            Note(std::to_string(others) + (shown_own ? " weitere Einträge beginnen" : " Einträge beginnen") + " mit " +
                 quoted + "; --prefix zeigt sie");
    }

    void Show(char letter, RecordNumber n, bool private_bank, const EntryRecord& record, const std::string& members)
    {
        if (synonyms_wanted_) {
            for (std::string& item : SynonymItems(record, labels_))
                if (std::find(synonyms_.begin(), synonyms_.end(), item) == synonyms_.end())
                    synonyms_.push_back(std::move(item));
            return;
        }
        PrintEntry(std::cout, {letter, n, private_bank, &record, std::nullopt, 0, members}, Format());
    }

    void FlushSynonyms()
    {
        for (const std::string& item : synonyms_) std::cout << item << '\n';
        synonyms_.clear();
    }

    int PrintEntries(const DictionaryTerm& term, const std::string& members)
    {
        return PrintEntries(std::vector<const DictionaryTerm*>{&term}, members);
    }

    // The entries of terms in the order of the databases, as the program's
    // lookup shows them: a word's records with a sense mark among its
    // others, the private ones last.
    int PrintEntries(const std::vector<const DictionaryTerm*>& terms, const std::string& members)
    {
        std::vector<TermPlace> places;
        for (const DictionaryTerm* term : terms) places.insert(places.end(), term->places.begin(), term->places.end());
        std::stable_sort(places.begin(), places.end(), [](const TermPlace& a, const TermPlace& b) {
            return std::pair(DatabaseLetters.find(a.letter), a.record) < std::pair(DatabaseLetters.find(b.letter), b.record);
        });
        int printed = 0;
        for (const TermPlace& place : places) {
            if (!files_.database.IsOpen() || files_.database.Letter() != place.letter) {
                files_.CloseAllFiles();
                if (!files_.database.OpenIfExists(place.letter)) continue;
            }
            Show(place.letter, place.record, place.private_bank, files_.database.ReadRecord(place.record), members);
            ++printed;
        }
        files_.CloseAllFiles();
        return printed;
    }

    // The terms that are the records of the word found (its sense marks too).
    std::vector<const DictionaryTerm*> RecordsOfWord(const DictionaryTerm& found)
    {
        if (const IndexedTerms* indexed = Indexed()) return indexed->RecordsOfWord(found.key);
        std::vector<const DictionaryTerm*> own{&found};
        for (const DictionaryTerm& other : terms_->All())
            if (&other != &found && IsTermOfWord(other.key, found.key)) own.push_back(&other);
        return own;
    }

    // The index of the directory, once looked for; nullptr without one.
    const IndexedTerms* Indexed()
    {
        if (!index_looked_for_) {
            index_looked_for_ = true;
            index_ = TermIndex::Open(directory_);
            if (index_) indexed_.emplace(*index_, directory_);
        }
        return indexed_ ? &*indexed_ : nullptr;
    }

    const ForgivingLookup& Forgiving()
    {
        if (!forgiving_) {
            if (const IndexedTerms* indexed = Indexed()) {
                forgiving_.emplace(*indexed, [indexed] { return static_cast<const WordStems*>(indexed); });
            } else {
                terms_ = DictionaryTerms::Load(directory_);
                forgiving_.emplace(*terms_, [this] { return Dictionary(); });
            }
        }
        return *forgiving_;
    }

    const WordStems* Dictionary()
    {
        if (!dictionary_opened_) {
            dictionary_opened_ = true;
            SpellingDictionaryOpening opening = SpellingDictionary::Open(SpellingDictionaryBase());
            dictionary_ = std::move(opening.dictionary);
            if (!dictionary_) Complain(opening.problem);
        }
        return dictionary_.get();
    }

    const bool exact_;            // the program's answer: its prefix rule, nothing forgiven
    const bool prefix_;           // every entry that begins with the word, and the forgiving steps
    const bool synonyms_wanted_;  // the items of the word's explanations, one a line
    const bool labels_;
    const bool json_;
    const std::filesystem::path directory_;
    DatabaseFiles files_;
    bool index_looked_for_ = false;
    std::unique_ptr<TermIndex> index_;
    std::optional<IndexedTerms> indexed_;
    std::optional<DictionaryTerms> terms_;
    std::optional<ForgivingLookup> forgiving_;
    std::unique_ptr<SpellingDictionary> dictionary_;
    bool dictionary_opened_ = false;
    std::vector<std::string> synonyms_;
};

int Lookup(const CommandLine& line)
{
    if (int(line.Has(ProgramOption) || line.Has(ExactOption)) + int(line.Has(PrefixOption)) +
            int(line.Has(SynonymsOption)) >
        1)
        return UsageError("lookup", "--program, --prefix und --synonyms schließen einander aus");
    if (line.Has(SynonymsOption) && line.Has(JsonOption)) return UsageError("lookup", "--synonyms zeigt Text, kein JSON");
    if (line.Has(WithoutLabelsOption) && !line.Has(SynonymsOption))
        return UsageError("lookup", "--without-labels gilt nur mit --synonyms");
    LookupRun run(line);
    int status = ExitFound;
    status = ReportingFileFailures([&] {
        ForEachWord(
            line.operands, [&](const std::string& word) { status = std::max(status, run.Answer(word)); },
            [&](const std::string& start) {
                Complain("Der Suchbegriff „" + Echoed(start) + "“ ist über " + std::to_string(KeptLineBytes) +
                         " Byte lang; das Suchfeld fasst 19");
                status = ExitTrouble;
            });
        return status;
    });
    run.RenewStaleIndex();
    return status;
}

constexpr OverviewLine Overview[] = {
    {"lookup BEGRIFF… [--dir VERZEICHNIS]", "Begriffe nachschlagen, auch Grundformen"},
};

constexpr OptionUse Options[] = {
    {&DirOption,
     "die Datenbanken dort (sonst das Datenverzeichnis des\n"
     "Programms: WORTFIX_DATA, das aktuelle Verzeichnis mit\n"
     "Datenbanken, das Verzeichnis des Benutzers; vor dem\n"
     "ersten Start die installierten Stammdaten; ein Verzeichnis\n"
     "wird nicht angelegt)"},
    {&JsonOption,
     "JSON Lines: ein JSON-Objekt je Zeile mit denselben Feldern\n"
     "und \"query\", \"match\" (direct, spelling, base form,\n"
     "suggestion); Vorschläge mit \"suggestion\": true"},
    {&PrefixOption,
     "alle Einträge, deren Begriff mit BEGRIFF beginnt, wie die\n"
     "Begriffssuche des Programms, dazu die Schreibweisen und\n"
     "Grundformen, wenn BEGRIFF selbst kein Begriff ist"},
    {&ProgramOption,
     "genau die Antwort der Begriffssuche des Programms: alle\n"
     "Einträge, die mit BEGRIFF beginnen, ohne Schreibweisen,\n"
     "Grundformen und Vorschläge"},
    {&ExactOption, "der ältere Name von --program"},
    {&SynonymsOption,
     "die Synonyme aller Bedeutungen, die häufigste zuerst: ein\n"
     "Eintrag der Erläuterungen je Zeile, ohne „Oberbegriff:“\n"
     "und „Unterbegriffe:“, jeder nur einmal; für Editoren"},
    {&WithoutLabelsOption, "mit --synonyms: ohne Stilangaben wie „(ugs.)“"},
};

}  // namespace

const CommandDescription LookupCommand{
    .name = "lookup",
    .overview = Overview,
    .help_head =
        "Aufruf: wortfix-db lookup BEGRIFF… [--dir VERZEICHNIS] [--json]\n"
        "                           [--prefix | --program | --synonyms [--without-labels]]\n"
        "Zeigt die Einträge des Wortes BEGRIFF, jede seiner Bedeutungen, in der\n"
        "Reihenfolge der Datenbank: erst die Stammbank, dann die Privatbank; die\n"
        "Fehlerausgabe nennt, wie viele Einträge außerdem mit BEGRIFF beginnen\n"
        "(--prefix zeigt sie). Eine UTF-8-Zeile je Eintrag:\n"
        "Buchstabe<TAB>Satz<TAB>master|private<TAB>Begriff<TAB>Zeile1<TAB>Zeile2<TAB>Zeile3,\n"
        "ohne Leerzeichen am Feldende. BEGRIFF wird wie im Suchfeld geprüft (höchstens\n"
        "19 Zeichen: Buchstaben, ä ö ü ß und Leerzeichen; zwei Leerzeichen beenden ihn).\n"
        "Ist BEGRIFF selbst kein Begriff, zeigt lookup die Einträge zur Schreibung\n"
        "mit ä ö ü ß (Strasse: Straße) oder zur Grundform (Häuser: Haus), je mit einer\n"
        "Zeile „Häuser → Haus (Grundform)“ auf der Fehlerausgabe; ohne jeden Treffer dort\n"
        "„Meinten Sie: …“ mit bis zu fünf ähnlichen Begriffen. Mehrere BEGRIFFE werden\n"
        "nacheinander beantwortet, - liest einen je Zeile von der Standardeingabe.\n"
        "Das Begriffsverzeichnis .wortfix-index, das build und upgrade neben die\n"
        "Datenbanken schreiben, macht die Antwort bei jeder Datenmenge schnell; was es\n"
        "nicht mehr deckt, liest lookup aus den Datenbanken. Fehlt es oder deckt es\n"
        "nicht mehr alle, schreibt lookup es nach der Antwort neu, wo es schreiben darf.\n",
    .options = Options,
    .help_tail =
        "Rückgabewert: 0 gefunden, 1 nichts gefunden (auch mit Vorschlägen), 2 unzulässiger\n"
        "Begriff, falscher Aufruf oder Dateifehler, auch eine fehlende oder beschädigte\n"
        "Datenbank (nach den Treffern, die sie noch hergab); bei mehreren BEGRIFFEN der\n"
        "höchste.\n",
    .option_place = OptionPlace::AnywhereDashes,
    .min_operands = 1,
    .max_operands = AnyNumber,
    .wrong_operands = "lookup erwartet einen BEGRIFF oder mehrere",
    .run = Lookup,
};

}  // namespace wortfix
