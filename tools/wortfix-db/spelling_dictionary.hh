// The German spelling dictionary of the system (hunspell's de_DE), opened
// only when a lookup needs it: the stems it knows for a word form.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace wortfix {

class SpellingDictionary;

// The dictionary, or why there is none: one German sentence naming the file.
struct SpellingDictionaryOpening {
    std::unique_ptr<SpellingDictionary> dictionary;
    std::string problem;
};

class SpellingDictionary {
public:
    // The dictionary's two files are base + ".aff" and base + ".dic". Each
    // must be a regular file of a size a spelling dictionary can have, so
    // that neither a device nor a FIFO nor a huge file is ever read.
    static SpellingDictionaryOpening Open(const std::filesystem::path& base);
    ~SpellingDictionary();

    // The stems the dictionary gives for word (UTF-8), itself among them when
    // it lists the form as a word of its own; empty for an unknown word.
    std::vector<std::string> Stems(std::string_view word) const;

private:
    explicit SpellingDictionary(std::unique_ptr<Hunspell> hunspell);

    std::unique_ptr<Hunspell> hunspell_;
};

// Where the system keeps the dictionary: WORTFIX_SPELLING_DICTIONARY, else
// the place the distribution's package installs it.
std::filesystem::path SpellingDictionaryBase();

}  // namespace wortfix
