// The failure of a file or device operation. It ends the program: main
// restores the terminal and prints Report() as a one-line error report.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace wortfix {

class FileError : public std::runtime_error {
public:
    FileError(int error_number, std::string file, std::string place)
        : std::runtime_error(MakeReport(error_number, file, place)),
          error_number_(error_number), file_(std::move(file)), place_(std::move(place))
    {
    }

    int ErrorNumber() const { return error_number_; }
    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    // UTF-8, one line, German.
    std::string Report() const { return what(); }

private:
    static std::string MakeReport(int error_number, const std::string& file, const std::string& place)
    {
        return "WORTFIX: Fehler " + std::to_string(error_number) + " (" + std::strerror(error_number) +
               ") bei Datei " + file + " in " + place;
    }

    int error_number_;
    std::string file_;
    std::string place_;
};

}  // namespace wortfix
