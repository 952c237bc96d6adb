// The system calls through which the record layer puts bytes on disk, in one
// place so that a test can make them fail as a full or failing disk does.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace wortfix {

struct WriteCalls {
    ssize_t (*pwrite)(int fd, const void* data, std::size_t size, off_t offset) = ::pwrite;
    int (*fsync)(int fd) = ::fsync;
    int (*fdatasync)(int fd) = ::fdatasync;
    // The renames and links that put a new set of files in place.
    int (*rename)(const char* from, const char* to) = ::rename;
    int (*link)(const char* from, const char* to) = ::link;
};

// The calls in use; the program never changes them.
inline WriteCalls& RecordLayerWriteCalls()
{
    static WriteCalls calls;
    return calls;
}

}  // namespace wortfix
