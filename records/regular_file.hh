// The one rule for opening a file by name: only a regular file is opened.
// A symbolic link, FIFO, device, socket or directory under the name is
// refused before anything is opened under it for reading or writing, so
// nothing blocks on it and nothing is read through a link; the refusal says
// in German what stands there and what to do.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/file_error.hh"

namespace wortfix {

inline constexpr std::string_view NonRegularRemedy = "Bitte entfernen oder durch die Datei ersetzen.";

// What stands under path when it is no regular file, in words for a report:
// "eine symbolische Verknüpfung", "ein Verzeichnis", "ein FIFO", "ein Gerät",
// "ein Socket"; empty for a regular file and for a missing name.
std::string NonRegularKind(const std::filesystem::path& path);

// "Fehler beim Öffnen der Datenbank in WORTFIXA.DBS: WORTFIXA.DBS ist ein
// FIFO, keine gewöhnliche Datei (Fehler 22). Bitte ..." for a name whose
// file type (st_mode) is mode; name is the file as the report shows it.
FileError NonRegularRefusal(mode_t mode, const std::string& name, const char* place,
                            std::string_view remedy = NonRegularRemedy);

// Opens the file at path with flags (O_NOFOLLOW, O_NONBLOCK, O_NOCTTY and
// O_CLOEXEC added) when it is a regular file, and returns the descriptor.
// Anything else under the name, before the open or found by it, throws
// NonRegularRefusal with remedy; a name that cannot be examined throws
// FileError. A missing name without O_CREAT, and a failing open, return -1
// with errno set, for the caller to decide (ENOENT: missing; EACCES, EROFS:
// write refused). O_NONBLOCK and O_NOCTTY matter only if the name changes
// into a FIFO or a terminal between the check and the open: the file found
// is refused then.
// A file that O_CREAT creates gets permissions (less the umask).
int OpenRegularFile(const std::filesystem::path& path, int flags, const std::string& name, const char* place,
                    std::string_view remedy = NonRegularRemedy, mode_t permissions = 0666);

}  // namespace wortfix
