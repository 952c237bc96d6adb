#include "screen/platform/locale_check.hh"

#include <langinfo.h>

#include <clocale>
#include <string>

#include "base/settings.hh"

namespace wortfix {
namespace {

// The name that decides the character set, as the environment gives it.
std::string CharacterLocaleName()
{
    SettingsReader settings;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::string value = settings.Text(variable, "");
        if (!value.empty()) return value;
    }
    return {};
}

}  // namespace

TerminalCharset SetLocaleFromEnvironment()
{
    // One category naming a locale the system lacks fails the whole call and
    // leaves everything at "C"; the character set is all the terminal needs.
    if (std::setlocale(LC_ALL, "") == nullptr && std::setlocale(LC_CTYPE, "") == nullptr)
        return CharsetOfLocaleName(CharacterLocaleName()).value_or(TerminalCharset::Utf8);
    return CharsetOfCodeset(nl_langinfo(CODESET));
}

}  // namespace wortfix
