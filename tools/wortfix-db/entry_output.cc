#include "tools/wortfix-db/entry_output.hh"

#include <cstdio>

#include "base/codepage.hh"

namespace wortfix {
namespace {

constexpr std::string_view HighlightOn = "\x1b[01;31m";
constexpr std::string_view HighlightOff = "\x1b[m";

// The UTF-8 form of every CP437 code, a zero byte as a blank.
const std::array<std::string, 256>& GlyphTable()
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> glyphs;
        for (int code = 0; code < 256; ++code)
            AppendUtf8(glyphs[static_cast<std::size_t>(code)], Cp437ToUnicode(static_cast<std::uint8_t>(code)));
        return glyphs;
    }();
    return table;
}

// The field's length without its trailing blanks (zero bytes show as blanks).
std::size_t TrimmedLength(std::string_view cp437)
{
    std::size_t length = cp437.size();
    while (length > 0 && (cp437[length - 1] == ' ' || cp437[length - 1] == '\0')) --length;
    return length;
}

void AppendGlyphs(std::string& out, std::string_view cp437)
{
    const auto& glyphs = GlyphTable();
    for (const char byte : cp437) out += glyphs[static_cast<unsigned char>(byte)];
}

// The field with the key's first occurrence, at 1-based position, marked;
// the mark ends where the trimmed text ends.
void AppendHighlighted(std::string& out, std::string_view cp437, int position, int length)
{
    const std::string_view text = cp437.substr(0, TrimmedLength(cp437));
    if (position < 1 || static_cast<std::size_t>(position - 1) >= text.size()) {
        AppendGlyphs(out, text);
        return;
    }
    const auto from = static_cast<std::size_t>(position - 1);
    const std::string_view key = text.substr(from, static_cast<std::size_t>(length));
    AppendGlyphs(out, text.substr(0, from));
    out += HighlightOn;
    AppendGlyphs(out, key);
    out += HighlightOff;
    AppendGlyphs(out, text.substr(from + key.size()));
}

void AppendPositions(std::string& out, const std::array<int, 4>& p)
{
    for (std::size_t k = 0; k < 4; ++k) {
        if (k > 0) out += ',';
        out += std::to_string(p[k]);
    }
}

}  // namespace

std::string FieldText(std::string_view cp437)
{
    std::string utf8;
    AppendGlyphs(utf8, cp437.substr(0, TrimmedLength(cp437)));
    return utf8;
}

std::string JsonString(std::string_view utf8)
{
    std::string json = "\"";
    for (const char c : utf8) {
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        case '\b': json += "\\b"; break;
        case '\f': json += "\\f"; break;
        default:
            if (code < 0x20 || code == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

void PrintEntry(std::ostream& out, const PrintedEntry& printed, EntryFormat format)
{
    const EntryRecord& entry = *printed.entry;
    const std::array<const std::string*, 4> fields = {&entry.term, &entry.line1, &entry.line2, &entry.line3};
    const char* bank = printed.private_bank ? "private" : "master";
    std::string line;
    line.reserve(256);
    if (format == EntryFormat::Json) {
        static constexpr std::array<const char*, 4> Names = {"term", "line1", "line2", "line3"};
        line += "{\"letter\":\"";
        line += printed.letter;
        line += "\",\"record\":" + std::to_string(printed.record) + ",\"bank\":\"" + bank + '"';
        for (std::size_t k = 0; k < 4; ++k) {
            line += ",\"";
            line += Names[k];
            line += "\":" + JsonString(FieldText(*fields[k]));
        }
        if (printed.positions) {
            line += ",\"positions\":[";
            AppendPositions(line, *printed.positions);
            line += ']';
        }
        line += printed.json_members;
        line += "}\n";
        out << line;
        return;
    }
    line += printed.letter;
    line += '\t' + std::to_string(printed.record) + '\t' + bank;
    for (std::size_t k = 0; k < 4; ++k) {
        line += '\t';
        const std::string_view field = *fields[k];
        if (format == EntryFormat::HighlightedText && printed.positions)
            AppendHighlighted(line, field, (*printed.positions)[k], printed.key_length);
        else
            AppendGlyphs(line, field.substr(0, TrimmedLength(field)));
    }
    if (printed.positions) {
        line += '\t';
        AppendPositions(line, *printed.positions);
    }
    line += '\n';
    out << line;
}

}  // namespace wortfix
