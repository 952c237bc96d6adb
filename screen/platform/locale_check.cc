#include "screen/platform/locale_check.hh"

#include <langinfo.h>

#include <clocale>

#include "base/settings.hh"

namespace wortfix {
namespace {

// The locale the environment asked for that the system does not have; set by
// LocaleIsUtf8 for LocaleMessage.
std::string missing_locale;

// The name that decides the character set, as the environment gives it, in
// printable ASCII.
std::string CharacterLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::string value = SettingsReader().Text(variable, "");
        if (value.empty()) continue;
        std::string name;
        for (const char c : value) name += c >= 0x20 && c < 0x7F ? c : '?';
        return name;
    }
    return "?";
}

}  // namespace

bool IsUtf8Codeset(std::string_view codeset)
{
    std::string folded;
    for (const char c : codeset)
        if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return folded == "UTF8";
}

bool LocaleIsUtf8()
{
    missing_locale.clear();
    // One category naming a locale the system lacks fails the whole call and
    // leaves everything at "C"; the character set is all the terminal needs.
    if (std::setlocale(LC_ALL, "") == nullptr && std::setlocale(LC_CTYPE, "") == nullptr)
        missing_locale = CharacterLocaleName();
    return IsUtf8Codeset(nl_langinfo(CODESET));
}

std::string LocaleMessage()
{
    if (!missing_locale.empty())
        return "WORTFIX braucht ein Terminal mit UTF-8, aber die Locale " + missing_locale +
               " ist auf diesem System nicht eingerichtet. Bitte eine vorhandene UTF-8-Locale einstellen "
               "(locale -a zeigt sie), z. B. LANG=C.UTF-8.";
    return std::string("WORTFIX braucht ein Terminal mit UTF-8, die Locale verwendet aber den Zeichensatz ") +
           nl_langinfo(CODESET) + ". Bitte eine UTF-8-Locale einstellen, z. B. LANG=C.UTF-8.";
}

}  // namespace wortfix
