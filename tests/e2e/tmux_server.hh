// A tmux server of a test's own, on a socket no other test uses, ended with
// the test; and the programs it runs, started without a shell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wortfix::e2e {

// Runs a program without a shell; its standard output, or nothing when it
// could not run or failed.
std::optional<std::string> Output(const std::vector<std::string>& command);

// Asks `holds` again every 20 ms until it is true, for at most 15 s; whether
// it became true. For what tmux shows, which it draws in its own time.
bool Eventually(const std::function<bool()>& holds);

class TmuxServer {
public:
    TmuxServer();
    // Ends the server and removes the socket file tmux leaves behind.
    ~TmuxServer();
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // A tmux command on this server; its output, or nothing when it failed.
    std::optional<std::string> Run(std::vector<std::string> arguments) const;

private:
    std::string socket_;
};

}  // namespace wortfix::e2e
