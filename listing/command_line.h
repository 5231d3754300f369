#pragma once
// The command line: no arguments runs the interactive program; --help,
// --version and the batch listing (--list DIR [--output FILE]) are the others.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quento {

struct CommandLine {
  enum class Action : std::uint8_t { Interactive, Help, Version, List, Error };
  Action action = Action::Interactive;
  std::string directory;              // --list DIR
  std::optional<std::string> output;  // --output FILE
  std::string error;                  // a one-line usage error for Action::Error
};

[[nodiscard]] CommandLine ParseCommandLine(std::span<const char* const> arguments);

// The text of --help.
[[nodiscard]] std::string UsageText();

}  // namespace quento
