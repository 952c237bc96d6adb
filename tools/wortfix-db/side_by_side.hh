// Work shared out among threads, for the tool's build and search on large
// data: where no further thread can be started (a limit on the process's
// memory or threads), the threads already running, or the calling one
// alone, do all of it.
#pragma once

#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace wortfix {

// Starts up to `threads` - 1 threads running work, runs work in the calling
// thread too, and returns once all have finished. work takes its items from
// a shared counter, so that it does not matter how many run it.
inline void RunSideBySide(unsigned threads, const std::function<void()>& work)
{
    std::vector<std::thread> started;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            started.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& thread : started) thread.join();
}

}  // namespace wortfix
