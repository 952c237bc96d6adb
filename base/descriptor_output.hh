// An output stream buffer on a file descriptor that keeps the error number of
// the write that failed, so that a full disk under a redirected output is
// reported as such and not as a vague stream failure.
#pragma once

#include <array>
#include <streambuf>

namespace wortfix {

class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int descriptor);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The error number of the first failed write, 0 while all went well.
    int Failure() const { return failure_; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    bool WriteOut(const char* bytes, std::size_t count);
    bool Drain();

    int descriptor_;
    int failure_ = 0;
    std::array<char, 8192> buffer_{};
};

}  // namespace wortfix
