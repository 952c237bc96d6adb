#include "tests/e2e/tmux_server.hh"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace wortfix::e2e {

std::optional<std::string> Output(const std::vector<std::string>& command)
{
    int pipe_ends[2];
    // Close-on-exec: the tmux server the first command starts must not hold
    // the pipe open.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> argv;
    std::vector<std::string> copies = command;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        close(pipe_ends[0]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

bool Eventually(const std::function<bool()>& holds)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    for (;;) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

namespace {

std::atomic<int> servers_started{0};

}  // namespace

TmuxServer::TmuxServer()
    : socket_("wortfix-test-" + std::to_string(getpid()) + "-" + std::to_string(servers_started++))
{
}

TmuxServer::~TmuxServer()
{
    const auto path = Run({"display-message", "-p", "#{socket_path}"});
    Run({"kill-server"});
    if (path && !path->empty()) {
        std::error_code ignored;
        std::filesystem::remove(path->substr(0, path->find('\n')), ignored);
    }
}

std::optional<std::string> TmuxServer::Run(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    return Output(arguments);
}

}  // namespace wortfix::e2e
