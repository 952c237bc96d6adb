// The quick lookup without a screen: the validation of a typed term into the
// search state, the records each phase examines, and the hit rule. The lookup
// on the screen and the data tool's lookup both run on these.
#pragma once

#include <functional>
#include <string_view>

#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/search_session.hh"

namespace wortfix {

// The three ways a typed term can be wrong.
enum class TermError {
    None = 0,
    FirstCharacter = 1,   // not a letter (a blank, ß, ...)
    SecondCharacter = 2,  // has no second-letter number (ß)
    TooShort = 3,         // the second character is a blank or a control character
};

// The two lines of an error's window, UTF-8.
struct TermErrorText {
    std::string_view first;
    std::string_view second;
};

constexpr TermErrorText TermErrorTexts(TermError error)
{
    switch (error) {
    case TermError::FirstCharacter:
        return {"Fehler! Das 1. Zeichen im Suchbegriff", "ist unzulässig oder unbekannter Art !"};
    case TermError::SecondCharacter:
        return {"Fehler! Das 2. Zeichen im Suchbegriff", "ist unzulässig oder unbekannter Art !"};
    case TermError::TooShort:
        return {"Fehler! Ein Suchbegriff muß immer aus", "mindestens zwei Zeichen bestehen  !!!"};
    case TermError::None: break;
    }
    return {};
}

// The width of the field "SUCHE BEGRIFF", and the characters it takes: A-Z,
// a-z, the blank and the German letters ä ö ü Ä Ö Ü ß (CP437).
inline constexpr std::size_t SearchFieldWidth = 19;
bool IsSearchFieldCharacter(char c);

// Checks the 19 CP437 characters of the field and, when they form a key,
// sets DatabaseLetter, SecondLetter, IndexNumber, SearchKey and KeyLength of
// state. Two blanks in a row end the key, a single blank belongs to it.
TermError ValidateSearchTerm(std::string_view field_text, SearchState& state);

// The records a phase examines: from first while the number is at most last.
// A number below 1 ends the phase.
struct LookupPhase {
    RecordNumber first = 0;
    RecordNumber last = 0;
};

// Reads index record IndexNumber and the header of the open database into
// MasterFirst, MasterLast and PrivateFirst of state. True when the master
// phase runs: all three numbers of the index record are non-zero.
bool ReadLookupBounds(const DatabaseFiles& files, SearchState& state);

// The master group, clamped to the file, so that a damaged index never makes
// the scan longer than the file is.
LookupPhase MasterPhase(const DatabaseFiles& files, const SearchState& state);

// PrivateFirst to the record count as it is when the phase begins.
LookupPhase PrivatePhase(const DatabaseFiles& files, const SearchState& state);

// The first KeyLength characters of the term, upper-cased, are the key.
bool IsLookupHit(const EntryRecord& record, const SearchState& state);

// Every hit of the lookup in the order the lookup shows them when each is
// passed over with F4: the master phase, then the private phase, each in
// record order. The database must be open; state is validated. visit sees
// the record number, the record and whether it came from the private phase.
void ForEachLookupHit(const DatabaseFiles& files, SearchState& state,
                      const std::function<void(RecordNumber, const EntryRecord&, bool)>& visit);

}  // namespace wortfix
