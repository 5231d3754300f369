#pragma once
// Files of the host, by host path: the system-call side of the DOS view.

#include <memory>

#include "platform/files.h"

namespace quento {

// Opens a regular file read-only without blocking (a FIFO or device fails at
// once). Each ReadAt is one pread(): callers that read small pieces keep a
// window of their own.
[[nodiscard]] std::unique_ptr<InputFile> OpenHostInput(const char* host_path);

// Opens a regular file for appending, creating it (mode 0666 less the umask)
// when create is set and it does not exist. Each Append is one write().
[[nodiscard]] std::unique_ptr<OutputFile> OpenHostAppend(const char* host_path, bool create);

}  // namespace quento
