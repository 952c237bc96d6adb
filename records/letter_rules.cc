#include "records/letter_rules.hh"

namespace wortfix {
namespace {

constexpr unsigned char LowerAUmlaut = 0x84, UpperAUmlaut = 0x8E;
constexpr unsigned char LowerOUmlaut = 0x94, UpperOUmlaut = 0x99;
constexpr unsigned char LowerUUmlaut = 0x81, UpperUUmlaut = 0x9A;

unsigned char BaseOfUmlaut(unsigned char c)
{
    switch (c) {
    case UpperAUmlaut: return 'A';
    case UpperOUmlaut: return 'O';
    case UpperUUmlaut: return 'U';
    default: return c;
    }
}

}  // namespace

char UpperCase(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
    switch (code) {
    case LowerAUmlaut: return static_cast<char>(UpperAUmlaut);
    case LowerOUmlaut: return static_cast<char>(UpperOUmlaut);
    case LowerUUmlaut: return static_cast<char>(UpperUUmlaut);
    case 0x82: return static_cast<char>(0x90);  // é
    case 0xA4: return static_cast<char>(0xA5);  // ñ
    case 0x86: return static_cast<char>(0x8F);  // å
    case 0x87: return static_cast<char>(0x80);  // ç
    default: return c;
    }
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) c = UpperCase(c);
    return upper;
}

int SecondLetterIndex(char c)
{
    const unsigned char base = BaseOfUmlaut(static_cast<unsigned char>(UpperCase(c)));
    return base >= 'A' && base <= 'Z' ? base - 'A' + 1 : 0;
}

char DatabaseLetterOf(std::string_view term)
{
    if (term.empty()) return ' ';
    return static_cast<char>(BaseOfUmlaut(static_cast<unsigned char>(UpperCase(term[0]))));
}

bool IsDatabaseLetter(char letter) { return letter >= 'A' && letter <= 'Z'; }

std::optional<std::string> DatabaseFileName(char letter)
{
    if (!IsDatabaseLetter(letter)) return std::nullopt;
    return std::string("WORTFIX") + letter + ".DBS";
}

std::string FoldedSpelling(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size() + 4);
    for (const char c : UpperCase(text)) {
        switch (static_cast<unsigned char>(c)) {
        case 142: folded += "AE"; break;  // Ä
        case 153: folded += "OE"; break;  // Ö
        case 154: folded += "UE"; break;  // Ü
        case 225: folded += "SS"; break;  // ß
        default: folded += c;
        }
    }
    return folded;
}

std::string_view WithoutFill(std::string_view term)
{
    std::size_t length = term.size();
    while (length > 0 && (term[length - 1] == ' ' || term[length - 1] == '\0')) --length;
    return term.substr(0, length);
}

}  // namespace wortfix
