// A limit on the memory of a command the test runs through the shell, for
// tests that show a tool stays within bounds whatever its input. Under
// AddressSanitizer, which reserves its shadow memory up front where
// `ulimit -v` forbids it, the sanitizer's own limit on resident memory
// stands in.
#pragma once

#include <string>

namespace wortfix {

#if defined(__SANITIZE_ADDRESS__)
#define WORTFIX_TESTS_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WORTFIX_TESTS_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// Shell commands, ending in "; ", that limit what follows to about kilobytes.
inline std::string MemoryLimitPrefix(long kilobytes)
{
#ifdef WORTFIX_TESTS_UNDER_ADDRESS_SANITIZER
    return "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=" + std::to_string(kilobytes / 1024) +
           "; ";
#else
    return "ulimit -v " + std::to_string(kilobytes) + "; ";
#endif
}

}  // namespace wortfix
