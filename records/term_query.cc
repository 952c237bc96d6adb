#include "records/term_query.hh"

#include <cstdint>
#include <span>
#include <string>

#include "records/letter_rules.hh"

namespace wortfix {
namespace {

std::uint8_t Code(char c) { return static_cast<std::uint8_t>(c); }

}  // namespace

bool IsSearchFieldCharacter(char c)
{
    switch (Code(c)) {
    case 32: case 132: case 142: case 148: case 153: case 154: case 129: case 225:
        return true;
    default:
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
}

TermError ValidateSearchTerm(std::string_view field_text, SearchState& state)
{
    const auto at = [&](std::size_t i) { return i < field_text.size() ? field_text[i] : ' '; };
    const std::uint8_t code1 = Code(UpperCase(at(0)));
    const char second = UpperCase(at(1));
    const char letter = DatabaseLetterOf(field_text);

    // The range admits A-Z and the capital umlauts; of the codes between
    // them that the field cannot produce, none names a database either.
    if (code1 < 65 || code1 > 154 || !IsDatabaseLetter(letter)) return TermError::FirstCharacter;
    if (Code(second) < 33) return TermError::TooShort;

    const std::size_t pair = field_text.find("  ");
    const std::size_t length = pair == std::string_view::npos ? field_text.size() : pair;
    const int index = SecondLetterIndex(second);
    if (index == 0) return TermError::SecondCharacter;

    state.DatabaseLetter = letter;
    state.SecondLetter = second;
    state.IndexNumber = index;
    state.KeyLength = static_cast<int>(length);
    state.SearchKey = UpperCase(field_text.substr(0, length));
    return TermError::None;
}

bool ReadLookupBounds(const DatabaseFiles& files, SearchState& state)
{
    state.PrivateFirst = PrivateStart(files.database);
    const IndexEntry group = ReadIndexEntry(files.database, state.IndexNumber);
    state.MasterFirst = group.first;
    state.MasterLast = group.last;
    return group.first != 0 && group.last != 0 && group.entry_count != 0;
}

LookupPhase MasterPhase(const DatabaseFiles& files, const SearchState& state)
{
    return {DatabaseFile::ClampedPhaseStart(state.MasterFirst), files.database.ClampedPhaseEnd(state.MasterLast)};
}

LookupPhase PrivatePhase(const DatabaseFiles& files, const SearchState& state)
{
    return {state.PrivateFirst, files.database.RecordCount()};
}

bool IsLookupHit(const EntryRecord& record, const SearchState& state)
{
    const std::size_t length = static_cast<std::size_t>(state.KeyLength);
    return record.term.size() >= length &&
           UpperCase(std::string_view(record.term).substr(0, length)) == state.SearchKey;
}

void ForEachLookupHit(const DatabaseFiles& files, SearchState& state,
                      const std::function<void(RecordNumber, const EntryRecord&, bool)>& visit)
{
    // Without a browser nothing moves ScanPosition: a phase's records are
    // read a block at a time and examined one by one in record order.
    constexpr RecordNumber BlockRecords = 256;
    std::string block(static_cast<std::size_t>(BlockRecords) * EntryRecordLength, '\0');
    const auto scan = [&](const LookupPhase& phase, bool private_phase) {
        if (phase.first < 1) return;
        for (RecordNumber n = phase.first; n <= phase.last; n += BlockRecords) {
            const RecordNumber count = phase.last - n + 1 < BlockRecords ? phase.last - n + 1 : BlockRecords;
            const std::span<char> bytes(block.data(), static_cast<std::size_t>(count) * EntryRecordLength);
            files.database.ReadRecords(n, bytes);
            for (RecordNumber i = 0; i < count; ++i) {
                state.ScanPosition = n + i;
                const EntryRecord record = EntryRecord::FromBytes(
                    std::string_view(bytes.data() + i * static_cast<RecordNumber>(EntryRecordLength), EntryRecordLength));
                if (IsLookupHit(record, state)) visit(state.ScanPosition, record, private_phase);
            }
        }
    };
    if (ReadLookupBounds(files, state)) scan(MasterPhase(files, state), false);
    scan(PrivatePhase(files, state), true);
}

}  // namespace wortfix
