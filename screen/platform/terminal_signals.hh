// The signals that tell the terminal device to look again: SIGWINCH (the
// window changed its size) and SIGCONT (the program continues after a stop).
// The handlers only note the signal and wake a waiting poll through a pipe.
#pragma once

namespace wortfix {

class TerminalSignals {
public:
    // Installs both handlers; throws FileError when the wake pipe cannot be made.
    TerminalSignals();
    // Puts the previous handlers back and closes the pipe.
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // The descriptor to poll for reading beside the terminal input.
    int WakeDescriptor() const;
    // Empties the pipe after the poll saw it readable.
    void DrainWakes();

    // True once after each SIGWINCH (or SIGCONT) since the last call.
    bool TakeResize();
    // True once after each SIGCONT since the last call.
    bool TakeResume();
};

}  // namespace wortfix
