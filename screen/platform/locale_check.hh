// The terminal shows UTF-8: the check that the locale's character set is
// UTF-8, and the report when it is not.
#pragma once

#include <string>
#include <string_view>

namespace wortfix {

// Sets the locale from the environment (setlocale(LC_ALL, ""), failing that
// its character set alone) and tells whether the character set is UTF-8;
// check before the terminal is taken over.
bool LocaleIsUtf8();

// The one-line German report for a locale that is not UTF-8, or that the
// system does not have. Plain ASCII, so that the terminal shows it whatever
// its character set.
std::string LocaleMessage();

// "UTF-8", "utf8", "UTF_8" ...
bool IsUtf8Codeset(std::string_view codeset);

}  // namespace wortfix
