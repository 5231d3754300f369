#pragma once
// Files of the host, by host path: the system-call side of the DOS view.

#include <cstdint>
#include <memory>

#include "platform/files.h"

namespace quento {

// Opens a regular file read-only without blocking (a FIFO or device fails at
// once). Each ReadAt is one pread(): callers that read small pieces keep a
// window of their own.
[[nodiscard]] std::unique_ptr<InputFile> OpenHostInput(const char* host_path);
// The same for the entry name of the open directory dir_fd (openat).
[[nodiscard]] std::unique_ptr<InputFile> OpenHostInputAt(int dir_fd, const char* name);
// The same for an entry that its directory's read gave as a regular file, on
// a file system of the machine's own disks, whose reads of a regular file
// end short only at its end: no stat at the opening. The first read that
// ends short tells the file's size, else the first ask for it (one stat,
// which fails for an entry that is no regular file by now, as its reads do).
[[nodiscard]] std::unique_ptr<InputFile> OpenHostRegularAt(int dir_fd, const char* name);

// Opens a regular file for reading and appending, creating it (mode 0666
// less the umask) when create is set and it does not exist. Anything else
// (a FIFO, a device) fails at once, and a FIFO is never opened for reading.
// TryLock and Lock take its flock(); Append, Size and Truncate are
// async-signal-safe.
[[nodiscard]] std::unique_ptr<OutputFile> OpenHostAppend(const char* host_path, bool create);

enum class OutputKind : std::uint8_t {
  Regular,  // as OpenHostAppend
  Stream,   // a FIFO or a character device: written to as it is, never read
};

// As OpenHostAppend, and a FIFO (opened for writing only: the open waits for
// a reader) or a character device (a terminal, /dev/null) too, which reads
// as an empty file and has no lock. Block devices, directories and sockets fail.
[[nodiscard]] std::unique_ptr<OutputFile> OpenHostOutput(const char* host_path, bool create,
                                                         OutputKind& kind);

// A descriptor the caller keeps open (standard output), written to as a stream.
[[nodiscard]] std::unique_ptr<OutputFile> OpenHostStream(int fd);

}  // namespace quento
