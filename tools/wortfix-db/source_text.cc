#include "tools/wortfix-db/source_text.hh"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/codepage.hh"
#include "records/entry_record.hh"
#include "records/sense_term.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/german_order.hh"
#include "tools/wortfix-db/side_by_side.hh"

namespace wortfix {
namespace {

// The CP437 code of each character below U+0800 (ASCII and the two-byte
// forms of UTF-8, which hold the umlauts), -1 for none: the conversion
// without a table search for all but the rarest characters.
constexpr char32_t ShortCharacters = 0x800;
const std::array<std::int16_t, ShortCharacters>& ShortCodes()
{
    static const std::array<std::int16_t, ShortCharacters> codes = [] {
        std::array<std::int16_t, ShortCharacters> table{};
        for (char32_t c = 0; c < ShortCharacters; ++c) {
            const auto code = UnicodeToCp437(c);
            table[c] = static_cast<std::int16_t>(code ? *code : -1);
        }
        return table;
    }();
    return codes;
}

// Whether code page 437 keeps printable ASCII as it is, as it does.
bool KeepsAscii()
{
    static const bool kept = [] {
        for (char32_t c = 0x20; c < 0x7F; ++c)
            if (ShortCodes()[c] != static_cast<std::int16_t>(c)) return false;
        return true;
    }();
    return kept;
}

// The field in CP437 into out[0, width), padded with blanks, its length in
// length; false with a problem added when it does not fit the file.
bool ConvertField(std::string_view utf8, char* out, std::size_t width, std::size_t& length, const char* what,
                  int line_number, std::vector<SourceProblem>& problems)
{
    const auto& codes = ShortCodes();
    const bool ascii_kept = KeepsAscii();
    std::size_t characters = 0;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        // A run of printable ASCII copied at once.
        if (ascii_kept) {
            std::size_t run = 0;
            while (run < rest.size() && static_cast<unsigned char>(rest[run] - 0x20) < 0x5F) ++run;
            if (characters < width) std::memcpy(out + characters, rest.data(), std::min(run, width - characters));
            characters += run;
            rest.remove_prefix(run);
            if (rest.empty()) break;
        }
        const auto lead = static_cast<unsigned char>(rest[0]);
        char32_t character = lead;
        std::size_t taken = 1;
        if (lead >= 0x80) {
            const auto decoded = DecodeUtf8(rest);
            if (!decoded) {
                problems.push_back({line_number, std::string(what) + ": kein gültiges UTF-8"});
                return false;
            }
            character = decoded->character;
            taken = decoded->length;
        }
        int code = -1;
        if (character < ShortCharacters) code = codes[character];
        else if (const auto found = UnicodeToCp437(character)) code = *found;
        if (code < 0) {
            std::string shown;
            AppendUtf8(shown, character);
            problems.push_back({line_number, std::string(what) + ": Zeichen »" + shown + "« hat keinen CP437-Code"});
            return false;
        }
        if (!IsPrintable(static_cast<unsigned char>(code))) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
            problems.push_back({line_number, std::string(what) + ": Steuerzeichen " + number + " ist nicht erlaubt"});
            return false;
        }
        if (characters < width) out[characters] = static_cast<char>(code);
        ++characters;
        rest.remove_prefix(taken);
    }
    if (characters > width) {
        problems.push_back({line_number, std::string(what) + " ist " + std::to_string(characters) +
                                             " Zeichen lang, erlaubt sind " + std::to_string(width)});
        return false;
    }
    std::memset(out + characters, ' ', width - characters);
    length = characters;
    return true;
}

// One line that is neither empty nor a comment, converted into the 100
// bytes of its record; false, with its problems added, when it is no entry.
bool ConvertEntryLine(std::string_view line, int line_number, char* record, std::array<std::size_t, 4>& lengths,
                      std::vector<SourceProblem>& problems)
{
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    for (;;) {
        const auto tab = line.find('\t');
        if (count == 4) {
            problems.push_back({line_number, "mehr als vier Felder (Begriff und drei Zeilen)"});
            return false;
        }
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    static constexpr const char* Names[] = {"Begriff", "Zeile 1", "Zeile 2", "Zeile 3"};
    static constexpr std::size_t Offsets[] = {0, TermWidth, TermWidth + LineWidth, TermWidth + 2 * LineWidth};
    bool valid = true;
    for (std::size_t f = 0; f < 4; ++f) {
        const std::size_t width = f == 0 ? TermWidth : LineWidth;
        lengths[f] = 0;
        if (f >= count) {
            std::memset(record + Offsets[f], ' ', width);
            continue;
        }
        if (!ConvertField(fields[f], record + Offsets[f], width, lengths[f], Names[f], line_number, problems))
            valid = false;
    }
    if (!valid) return false;
    const std::string_view term(record, lengths[0]);
    if (!IsDatabaseLetter(DatabaseLetterOf(term))) {
        problems.push_back({line_number, "Begriff »" + Cp437ToUtf8(term) +
                                             "«: das 1. Zeichen ergibt keinen Datenbank-Buchstaben A bis Z"});
        return false;
    }
    if (term.size() < 2 || SecondLetterIndex(term[1]) == 0) {
        problems.push_back({line_number, "Begriff »" + Cp437ToUtf8(term) +
                                             "«: das 2. Zeichen hat keine Indexnummer (A bis Z, Ä, Ö, Ü)"});
        return false;
    }
    return true;
}

bool IsEntryLine(std::string_view line) { return !line.empty() && !line.starts_with('#'); }

// The line that begins at offset, without its line end.
std::string_view LineAt(std::string_view text, std::uint64_t offset)
{
    std::string_view line = text.substr(offset);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

bool IsPrintable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

std::vector<std::string_view> SplitLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

EntrySource ReadEntrySource(std::string_view utf8)
{
    EntrySource source;
    const auto lines = SplitLines(utf8);
    char record[EntryRecordLength];
    std::array<std::size_t, 4> lengths{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i + 1);
        if (!IsEntryLine(lines[i]) || !ConvertEntryLine(lines[i], line_number, record, lengths, source.problems))
            continue;
        source.entries.push_back({line_number, std::string(record, lengths[0]),
                                  std::string(record + TermWidth, lengths[1]),
                                  std::string(record + TermWidth + LineWidth, lengths[2]),
                                  std::string(record + TermWidth + 2 * LineWidth, lengths[3])});
    }
    return source;
}

SourceIndex IndexEntrySource(std::string_view utf8, unsigned threads,
                             const std::function<void(std::string_view)>& done_with)
{
    std::size_t start = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // The text cut into about equal parts at line ends, one per thread.
    struct Part {
        std::size_t begin = 0;
        std::size_t end = 0;
        int lines = 0;
        std::array<std::vector<SourceLine>, 26> by_letter;
        std::vector<SourceProblem> problems;
    };
    const std::size_t parts_wanted = threads == 0 ? 1 : threads;
    std::vector<Part> parts;
    for (std::size_t p = 0; p < parts_wanted && start < utf8.size(); ++p) {
        std::size_t end = p + 1 == parts_wanted ? utf8.size() : start + (utf8.size() - start) / (parts_wanted - p);
        if (end < utf8.size()) {
            const auto line_end = utf8.find('\n', end == 0 ? 0 : end - 1);
            end = line_end == std::string_view::npos ? utf8.size() : line_end + 1;
        }
        if (end <= start) continue;
        parts.push_back({start, end, 0, {}, {}});
        start = end;
    }
    const auto index = [&](Part& part) {
        char record[EntryRecordLength];
        char sort_bytes[GermanSortBytesFor(TermWidth)];
        std::array<std::size_t, 4> lengths{};
        std::size_t released = part.begin;
        for (std::size_t at = part.begin; at < part.end;) {
            const auto line_end = utf8.find('\n', at);
            const std::size_t next = line_end == std::string_view::npos || line_end >= part.end ? part.end : line_end + 1;
            std::string_view line = utf8.substr(at, (line_end == std::string_view::npos ? part.end : line_end) - at);
            if (line.ends_with('\r')) line.remove_suffix(1);
            ++part.lines;
            if (IsEntryLine(line) && ConvertEntryLine(line, part.lines, record, lengths, part.problems)) {
                const std::string_view term(record, lengths[0]);
                // The records of one word keep the order of the text.
                const std::size_t size = GermanSortBytes(WordOfTerm(term), sort_bytes);
                part.by_letter[static_cast<std::size_t>(DatabaseLetterOf(term) - 'A')].push_back(
                    {SortPrefix(SecondLetterIndex(term[1]), std::string_view(sort_bytes, size)), at});
            }
            at = next;
            if (at - released >= (std::size_t{1} << 20)) {
                if (done_with) done_with(utf8.substr(released, at - released));
                released = at;
            }
        }
        if (done_with && part.end > released) done_with(utf8.substr(released, part.end - released));
    };
    std::atomic<std::size_t> next_part{0};
    RunSideBySide(static_cast<unsigned>(parts.size()), [&] {
        for (std::size_t p = next_part++; p < parts.size(); p = next_part++) index(parts[p]);
    });

    SourceIndex result;
    int lines_before = 0;
    for (Part& part : parts) {
        for (SourceProblem& problem : part.problems) {
            problem.line_number += lines_before;
            result.problems.push_back(std::move(problem));
        }
        lines_before += part.lines;
    }
    for (std::size_t letter = 0; letter < 26; ++letter) {
        std::size_t count = 0;
        for (const Part& part : parts) count += part.by_letter[letter].size();
        auto& lines = result.by_letter[letter];
        if (parts.size() == 1) {
            lines = std::move(parts[0].by_letter[letter]);
            lines.shrink_to_fit();
            result.entries += static_cast<long long>(count);
            continue;
        }
        lines.reserve(count);
        for (Part& part : parts) {
            lines.insert(lines.end(), part.by_letter[letter].begin(), part.by_letter[letter].end());
            std::vector<SourceLine>().swap(part.by_letter[letter]);
        }
        result.entries += static_cast<long long>(count);
    }
    return result;
}

std::uint64_t SortPrefix(int second_letter_index, std::string_view sort_bytes)
{
    std::uint64_t prefix = static_cast<std::uint64_t>(second_letter_index) << 56;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t at = SortPrefixFirstByte + i;
        const auto byte = at < sort_bytes.size() ? static_cast<unsigned char>(sort_bytes[at]) : 0u;
        prefix |= static_cast<std::uint64_t>(byte) << (8 * (6 - i));
    }
    return prefix;
}

std::size_t EntryRecordAt(std::string_view utf8, std::uint64_t offset, char* record)
{
    std::array<std::size_t, 4> lengths{};
    std::vector<SourceProblem> problems;
    ConvertEntryLine(LineAt(utf8, offset), 0, record, lengths, problems);
    return lengths[0];
}

InfoSource ReadInfoSource(std::string_view utf8)
{
    InfoSource source;
    const auto lines = SplitLines(utf8);
    if (lines.size() > static_cast<std::size_t>(InfoLineCount)) {
        source.problems.push_back({InfoLineCount + 1, "mehr als " + std::to_string(InfoLineCount) + " Zeilen"});
        return source;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char line[InfoLineLength];
        std::size_t length = 0;
        if (ConvertField(lines[i], line, InfoLineLength, length, "Zeile", static_cast<int>(i + 1), source.problems))
            source.lines.emplace_back(line, InfoLineLength);
    }
    return source;
}

}  // namespace wortfix
