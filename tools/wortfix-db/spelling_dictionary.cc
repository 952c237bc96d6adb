#include "tools/wortfix-db/spelling_dictionary.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <hunspell/hunspell.hxx>

#include "base/error_text.hh"
#include "base/settings.hh"

namespace wortfix {
namespace {

std::uintmax_t LargestFor(const std::filesystem::path& path)
{
    return path.extension() == ".aff" ? LargestAffixFile : LargestWordFile;
}

std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "ein Verzeichnis";
    if (S_ISFIFO(mode)) return "eine benannte Pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "ein Gerät";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "keine gewöhnliche Datei";
}

// The reason a file with this status is no dictionary file.
std::optional<std::string> Unusable(const std::filesystem::path& path, const struct stat& status,
                                    std::uintmax_t largest)
{
    const std::string name = "Das Rechtschreibwörterbuch " + path.string();
    if (!S_ISREG(status.st_mode)) return name + " ist " + KindOf(status.st_mode) + ", keine Datei";
    if (status.st_size == 0) return name + " ist leer";
    if (static_cast<std::uintmax_t>(status.st_size) > largest)
        return name + " ist mit " + std::to_string(status.st_size / (1 << 20)) + " MB zu groß für ein Wörterbuch";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UnusableDictionaryFile(const std::filesystem::path& path, std::uintmax_t largest)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return "Das Rechtschreibwörterbuch " + path.string() + " fehlt";
        return "Das Rechtschreibwörterbuch " + path.string() + " ist nicht lesbar: " + ErrorCauseText(errno);
    }
    return Unusable(path, status, largest);
}

std::optional<std::string> ReadDictionaryFile(const std::filesystem::path& path, std::string& problem)
{
    // Checked on the open file itself, so that nothing put there after the
    // check is read; a FIFO opened without blocking blocks no read either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? "Das Rechtschreibwörterbuch " + path.string() + " fehlt"
                                  : "Das Rechtschreibwörterbuch " + path.string() +
                                        " ist nicht lesbar: " + ErrorCauseText(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> reason;
    if (::fstat(fd, &status) != 0) reason = "Das Rechtschreibwörterbuch " + path.string() + " ist nicht lesbar";
    else reason = Unusable(path, status, LargestFor(path));
    if (reason) {
        ::close(fd);
        problem = *reason;
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::string WithoutBaseFormsText(const std::string& problem)
{
    return problem + "; Grundformen nur nach Endungen (" +
           (problem.ends_with(" fehlt") ? "Paket hunspell-de-de installieren" : "WORTFIX_SPELLING_DICTIONARY prüfen") +
           ")";
}

std::unique_ptr<SpellingDictionary> SpellingDictionary::Open(const std::filesystem::path& base, std::string& problem)
{
    const std::string affixes = base.string() + ".aff";
    const std::string words = base.string() + ".dic";
    // Hunspell reports missing files only on its error output and then knows
    // no word, and reads whatever the names lead to: the files are checked
    // first.
    for (const std::string& file : {words, affixes})
        if (auto reason = UnusableDictionaryFile(file, LargestFor(file))) {
            problem = std::move(*reason);
            return nullptr;
        }
    auto hunspell = std::make_unique<Hunspell>(affixes.c_str(), words.c_str());
    if (hunspell->get_dict_encoding() != "UTF-8") {
        problem = "Das Rechtschreibwörterbuch " + affixes + " ist nicht in UTF-8";
        return nullptr;
    }
    return std::unique_ptr<SpellingDictionary>(new SpellingDictionary(std::move(hunspell)));
}

std::unique_ptr<SpellingDictionary> SpellingDictionary::Open(const std::filesystem::path& base)
{
    std::string problem;
    return Open(base, problem);
}

SpellingDictionary::SpellingDictionary(std::unique_ptr<Hunspell> hunspell) : hunspell_(std::move(hunspell)) {}

SpellingDictionary::~SpellingDictionary() = default;

std::vector<std::string> SpellingDictionary::Stems(std::string_view word) const
{
    return hunspell_->stem(std::string(word));
}

std::filesystem::path SpellingDictionaryBase()
{
    SettingsReader settings;
    return settings.Text("WORTFIX_SPELLING_DICTIONARY", WORTFIX_SPELLING_DICTIONARY);
}

}  // namespace wortfix
