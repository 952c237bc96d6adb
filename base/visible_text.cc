#include "base/visible_text.hh"

#include <cstdio>

#include "base/codepage.hh"

namespace wortfix {
namespace {

// Characters without a glyph that reorder or break the line they stand in.
bool IsFormatting(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

std::string VisibleText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto decoded = DecodeUtf8(utf8);
        if (!decoded) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(utf8.front()));
            out += escaped;
            utf8.remove_prefix(1);
            continue;
        }
        const char32_t c = decoded->character;
        if (c == 0) {
            // No glyph of its own (it would show as a blank): escaped as
            // bytes that are no text are.
            out += "\\x00";
        } else if (c < 0x20 || c == 0x7F) {
            AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
        } else if (IsFormatting(c)) {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.append(utf8.substr(0, decoded->length));
        }
        utf8.remove_prefix(decoded->length);
    }
    return out;
}

}  // namespace wortfix
