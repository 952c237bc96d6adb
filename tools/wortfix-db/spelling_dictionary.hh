// The German spelling dictionary of the system (hunspell's de_DE): its two
// files checked before anything reads them, and the dictionary opened only
// when a lookup without a base-form table needs it: the stems it knows for
// a word form.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace wortfix {

class SpellingDictionary;

// Where the stems of a word form come from: the dictionary itself, or the
// base-form table made from it.
class WordStems {
public:
    virtual ~WordStems() = default;
    // The stems of word (UTF-8) as the dictionary gives them.
    virtual std::vector<std::string> Stems(std::string_view word) const = 0;
};

// The reason, as one German sentence naming the file, why file cannot be a
// part of the dictionary: missing, unreadable, no regular file, too large;
// empty when it can.
std::string UnusableDictionaryFile(const std::string& file);

// The whole file, read without blocking on it, when it can be a part of
// the dictionary; else nothing, and the reason in problem.
std::optional<std::string> ReadDictionaryFile(const std::string& file, std::string& problem);

// The dictionary, or why there is none: one German sentence naming the file.
struct SpellingDictionaryOpening {
    std::unique_ptr<SpellingDictionary> dictionary;
    std::string problem;
};

class SpellingDictionary : public WordStems {
public:
    // The dictionary's two files are base + ".aff" and base + ".dic". Each
    // must be a regular file of a size a spelling dictionary can have, so
    // that neither a device nor a FIFO nor a huge file is ever read.
    static SpellingDictionaryOpening Open(const std::filesystem::path& base);
    ~SpellingDictionary() override;

    // The stems the dictionary gives for word (UTF-8), itself among them when
    // it lists the form as a word of its own; empty for an unknown word.
    std::vector<std::string> Stems(std::string_view word) const override;

private:
    explicit SpellingDictionary(std::unique_ptr<Hunspell> hunspell);

    std::unique_ptr<Hunspell> hunspell_;
};

// Where the system keeps the dictionary: WORTFIX_SPELLING_DICTIONARY, else
// the place the distribution's package installs it.
std::filesystem::path SpellingDictionaryBase();

}  // namespace wortfix
