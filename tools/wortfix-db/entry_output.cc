#include "tools/wortfix-db/entry_output.hh"

#include <cstdio>
#include <vector>

#include "base/codepage.hh"

namespace wortfix {
namespace {

constexpr std::string_view HighlightOn = "\x1b[01;31m";
constexpr std::string_view HighlightOff = "\x1b[m";

// The glyphs of a field, one UTF-8 piece per CP437 byte, trailing blanks cut.
std::vector<std::string> Glyphs(std::string_view cp437)
{
    std::vector<std::string> glyphs;
    glyphs.reserve(cp437.size());
    for (const char byte : cp437) {
        std::string glyph;
        AppendUtf8(glyph, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
        glyphs.push_back(std::move(glyph));
    }
    while (!glyphs.empty() && glyphs.back() == " ") glyphs.pop_back();
    return glyphs;
}

// The field with the key's first occurrence, at 1-based position, marked;
// the mark ends where the trimmed text ends.
std::string Highlighted(std::string_view cp437, int position, int length)
{
    const std::vector<std::string> glyphs = Glyphs(cp437);
    const auto count = static_cast<int>(glyphs.size());
    const int from = position - 1;
    const int to = from + length < count ? from + length : count;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (position > 0 && i == from && from < to) text += HighlightOn;
        text += glyphs[static_cast<std::size_t>(i)];
        if (position > 0 && i == to - 1 && from < to) text += HighlightOff;
    }
    return text;
}

}  // namespace

std::string FieldText(std::string_view cp437)
{
    std::string utf8;
    for (const std::string& glyph : Glyphs(cp437)) utf8 += glyph;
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
    if (format == EntryFormat::Json) {
        static constexpr std::array<const char*, 4> Names = {"term", "line1", "line2", "line3"};
        out << "{\"letter\":\"" << printed.letter << "\",\"record\":" << printed.record << ",\"bank\":\"" << bank
            << '"';
        for (std::size_t k = 0; k < 4; ++k) out << ",\"" << Names[k] << "\":" << JsonString(FieldText(*fields[k]));
        if (printed.positions) {
            const auto& p = *printed.positions;
            out << ",\"positions\":[" << p[0] << ',' << p[1] << ',' << p[2] << ',' << p[3] << ']';
        }
        out << "}\n";
        return;
    }
    out << printed.letter << '\t' << printed.record << '\t' << bank;
    for (std::size_t k = 0; k < 4; ++k) {
        out << '\t';
        if (format == EntryFormat::HighlightedText && printed.positions)
            out << Highlighted(*fields[k], (*printed.positions)[k], printed.key_length);
        else
            out << FieldText(*fields[k]);
    }
    if (printed.positions) {
        const auto& p = *printed.positions;
        out << '\t' << p[0] << ',' << p[1] << ',' << p[2] << ',' << p[3];
    }
    out << '\n';
}

}  // namespace wortfix
