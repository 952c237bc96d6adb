#include "dictionary/data_directory.hh"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "dictionary/file_error.hh"
#include "dictionary/letter_rules.hh"

#ifndef WORTFIX_INSTALLED_DATA_DIR
#define WORTFIX_INSTALLED_DATA_DIR ""
#endif

namespace wortfix {
namespace {

constexpr const char* Place = "EnterDataDirectory";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeOfUser()
{
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        home = found->pw_dir;
    return home;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Moves temporary to target unless target exists; true when moved.
bool RenameWithoutReplacing(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throw FileError(errno, target.string(), Place);
    // File systems without RENAME_NOREPLACE: a hard link refuses to replace as well.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    throw FileError(errno, target.string(), Place);
}

void CopyWithoutReplacing(const std::filesystem::path& source, const std::filesystem::path& target)
{
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) throw FileError(errno, source.string(), Place);
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    Descriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) throw FileError(errno, target.string(), Place);
    const std::filesystem::path temporary = pattern;
    try {
        std::vector<char> buffer(65536);
        for (;;) {
            const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileError(errno, source.string(), Place);
            }
            if (got == 0) break;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(got - done));
                if (put < 0) {
                    if (errno == EINTR) continue;
                    throw FileError(errno, target.string(), Place);
                }
                done += put;
            }
        }
        if (::fchmod(out.get(), 0644) != 0 || ::fsync(out.get()) != 0) throw FileError(errno, target.string(), Place);
        if (::close(out.release()) != 0) throw FileError(errno, target.string(), Place);
        if (!RenameWithoutReplacing(temporary, target)) ::unlink(temporary.c_str());
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace

DataDirectoryChoice ChooseDataDirectory(const DataDirectoryInputs& inputs)
{
    if (!inputs.wortfix_data.empty()) return {inputs.wortfix_data, false};
    if (inputs.current_holds_databases) return {inputs.current, false};
    const std::filesystem::path xdg = inputs.xdg_data_home;
    if (!xdg.empty() && xdg.is_absolute()) return {xdg / "wortfix", true};
    if (!inputs.home.empty()) return {std::filesystem::path(inputs.home) / ".local" / "share" / "wortfix", true};
    return {inputs.current, false};
}

bool HoldsDatabaseFiles(const std::filesystem::path& directory)
{
    for (const char letter : DatabaseLetters) {
        std::error_code error;
        if (std::filesystem::exists(directory / *DatabaseFileName(letter), error)) return true;
    }
    return false;
}

std::filesystem::path InstalledDataDirectory(const std::filesystem::path& executable,
                                             const std::filesystem::path& fallback)
{
    if (!executable.empty()) {
        const auto beside = executable.parent_path().parent_path() / "share" / "wortfix";
        std::error_code error;
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return fallback;
}

void FillDataDirectory(const std::filesystem::path& to, const std::filesystem::path& from)
{
    std::error_code error;
    if (from.empty() || !std::filesystem::is_directory(from, error)) return;
    if (std::filesystem::equivalent(from, to, error)) return;
    std::filesystem::directory_iterator entries(from, error);
    if (error) throw FileError(error.value(), from.string(), Place);
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error)) continue;
        const auto target = to / name;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
        CopyWithoutReplacing(entry.path(), target);
    }
    const Descriptor directory(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0 || ::fsync(directory.get()) != 0) throw FileError(errno, to.string(), Place);
}

std::filesystem::path EnterDataDirectory()
{
    DataDirectoryInputs inputs;
    inputs.wortfix_data = Environment("WORTFIX_DATA");
    inputs.xdg_data_home = Environment("XDG_DATA_HOME");
    inputs.home = HomeOfUser();
    std::error_code error;
    inputs.current = std::filesystem::current_path(error);
    if (error) throw FileError(error.value(), ".", Place);
    inputs.current_holds_databases = HoldsDatabaseFiles(inputs.current);

    const DataDirectoryChoice choice = ChooseDataDirectory(inputs);
    if (choice.per_user) {
        std::filesystem::create_directories(choice.directory, error);
        if (error) throw FileError(error.value(), choice.directory.string(), Place);
        const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        FillDataDirectory(choice.directory,
                          InstalledDataDirectory(error ? std::filesystem::path() : executable,
                                                 WORTFIX_INSTALLED_DATA_DIR));
    }
    if (::chdir(choice.directory.c_str()) != 0) throw FileError(errno, choice.directory.string(), Place);
    return choice.directory;
}

}  // namespace wortfix
