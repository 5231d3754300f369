#pragma once
// The batch listing: what one directory run does for a directory, without
// the screen and without prompts; messages go to a stream as plain lines.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos_file_system.h"

namespace quento {

struct BatchListing {
  DosPath directory;                  // the DOS path of the directory, ending in '\'
  std::optional<std::string> output;  // a host path; QUENTO.LST of the current directory if none
};

// Lists the directory's archives into the list file; the exit code: 0, or 1
// when the list file cannot be written.
[[nodiscard]] int RunBatchListing(const BatchListing& job, DosFileSystem& files, Clock& clock,
                                  std::FILE* messages, bool messages_to_terminal);

}  // namespace quento
