// A private copy of the shipped data files (the 26 databases and the
// information file) for one test, so that no run touches the build's own.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.hh"

namespace wortfix {

class ShippedDataCopy {
public:
    explicit ShippedDataCopy(const std::filesystem::path& shipped)
    {
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("WORTFIX") && name.ends_with(".DBS"))
                std::filesystem::copy_file(entry.path(), directory_.path() / name);
        }
    }
#ifdef WORTFIX_SHIPPED_DATA
    ShippedDataCopy() : ShippedDataCopy(WORTFIX_SHIPPED_DATA) {}
#endif
    const std::filesystem::path& Path() const { return directory_.path(); }
    std::filesystem::path File(const std::string& name) const { return directory_.path() / name; }

private:
    TemporaryDirectory directory_;
};

}  // namespace wortfix
