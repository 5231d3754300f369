#pragma once
// The command line: no arguments runs the interactive program; --help,
// --version and the batch listing are the others:
//
//   quento --list DIR... [--recursive|-r] [--output FILE|-]
//
// Options and directories may come in any order after --list appears
// anywhere; "--" ends the options, so a directory may begin with '-'.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quento {

struct CommandLine {
  enum class Action : std::uint8_t { Interactive, Help, Version, List, Error };
  Action action = Action::Interactive;
  std::vector<std::string> directories;  // --list DIR...: host paths, in the order given
  bool recursive = false;                // --recursive, -r
  std::optional<std::string> output;     // --output FILE; "-" is standard output
  std::string error;                     // a one-line usage error for Action::Error
};

[[nodiscard]] CommandLine ParseCommandLine(std::span<const char* const> arguments);

// The text of --help.
[[nodiscard]] std::string UsageText();

// Host text as it may be echoed on a terminal: every control byte (below
// 0x20, and 0x7F) becomes '?', all other bytes stay as they are.
[[nodiscard]] std::string EchoText(std::string_view text);

}  // namespace quento
