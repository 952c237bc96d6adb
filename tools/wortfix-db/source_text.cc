#include "tools/wortfix-db/source_text.hh"

#include <cstdio>
#include <optional>

#include "base/codepage.hh"
#include "records/entry_record.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"

namespace wortfix {
namespace {

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// The field in CP437, or nothing with a problem added.
std::optional<std::string> ConvertField(std::string_view utf8, std::size_t width, const char* what, int line_number,
                                        std::vector<SourceProblem>& problems)
{
    std::string cp437;
    std::size_t characters = 0;
    for (std::string_view rest = utf8; !rest.empty(); ++characters) {
        const auto decoded = DecodeUtf8(rest);
        if (!decoded) {
            problems.push_back({line_number, std::string(what) + ": kein gültiges UTF-8"});
            return std::nullopt;
        }
        const auto code = UnicodeToCp437(decoded->character);
        if (!code) {
            std::string shown;
            AppendUtf8(shown, decoded->character);
            problems.push_back({line_number, std::string(what) + ": Zeichen »" + shown + "« hat keinen CP437-Code"});
            return std::nullopt;
        }
        if (!IsPrintable(*code)) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(decoded->character));
            problems.push_back({line_number, std::string(what) + ": Steuerzeichen " + number + " ist nicht erlaubt"});
            return std::nullopt;
        }
        cp437 += static_cast<char>(*code);
        rest.remove_prefix(decoded->length);
    }
    if (characters > width) {
        problems.push_back({line_number, std::string(what) + " ist " + std::to_string(characters) +
                                             " Zeichen lang, erlaubt sind " + std::to_string(width)});
        return std::nullopt;
    }
    return cp437;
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
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_number = static_cast<int>(i + 1);
        const std::string_view line = lines[i];
        if (line.empty() || line.starts_with('#')) continue;
        const auto fields = SplitFields(line);
        if (fields.size() > 4) {
            source.problems.push_back({line_number, "mehr als vier Felder (Begriff und drei Zeilen)"});
            continue;
        }
        const std::size_t before = source.problems.size();
        static constexpr const char* Names[] = {"Begriff", "Zeile 1", "Zeile 2", "Zeile 3"};
        std::string converted[4];
        for (std::size_t f = 0; f < fields.size(); ++f) {
            auto field = ConvertField(fields[f], f == 0 ? TermWidth : LineWidth, Names[f], line_number,
                                      source.problems);
            if (field) converted[f] = std::move(*field);
        }
        if (source.problems.size() != before) continue;
        const std::string& term = converted[0];
        if (!IsDatabaseLetter(DatabaseLetterOf(term))) {
            source.problems.push_back({line_number, "Begriff »" + Cp437ToUtf8(term) +
                                                        "«: das 1. Zeichen ergibt keinen Datenbank-Buchstaben A bis Z"});
            continue;
        }
        if (term.size() < 2 || SecondLetterIndex(term[1]) == 0) {
            source.problems.push_back({line_number, "Begriff »" + Cp437ToUtf8(term) +
                                                        "«: das 2. Zeichen hat keine Indexnummer (A bis Z, Ä, Ö, Ü)"});
            continue;
        }
        source.entries.push_back({line_number, converted[0], converted[1], converted[2], converted[3]});
    }
    return source;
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
        auto line = ConvertField(lines[i], InfoLineLength, "Zeile", static_cast<int>(i + 1), source.problems);
        if (line) source.lines.push_back(FitField(*line, InfoLineLength));
    }
    return source;
}

}  // namespace wortfix
