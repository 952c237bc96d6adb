// The failure of a file or device operation. It ends the program: main
// restores the terminal and prints Report() as a one-line error report.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wortfix {

// The file system refuses writing: a read-only file system or directory, or
// no permission. Nothing was written; the user can put it right.
inline bool IsWriteRefusal(int error_number)
{
    return error_number == EACCES || error_number == EROFS || error_number == EPERM;
}

class FileError : public std::runtime_error {
public:
    // `place` is the operation's name (see PlaceText in base/error_text.hh)
    // or German words ("beim Lesen"); `record` the record it concerned.
    FileError(int error_number, std::string file, std::string place, std::optional<std::int64_t> record = std::nullopt);

    // A failure whose cause needs words of its own: `message` is the whole
    // German sentence, cause, error number and remedy included.
    static FileError Described(int error_number, std::string file, std::string place, std::string message);

    int ErrorNumber() const { return error_number_; }
    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    std::optional<std::int64_t> Record() const { return record_; }

    // UTF-8, one line, German, without the program's name; also what().
    std::string Message() const { return what(); }
    // "WORTFIX: " and the message, every control character in it shown
    // visibly (VisibleText); the tools give their own name.
    std::string Report(std::string_view program = "WORTFIX") const;

private:
    FileError(int error_number, std::string file, std::string place, std::optional<std::int64_t> record,
              const std::string& message);

    int error_number_;
    std::string file_;
    std::string place_;
    std::optional<std::int64_t> record_;
};

}  // namespace wortfix
