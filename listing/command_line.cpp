/*
 * Turns the argument array into a CommandLine value and supplies the help text. Parsing neither
 * prints nor exits: the first bad argument ends it, and comes back as an Error action whose
 * message is ready to show. Help and version count only as the sole argument; otherwise one
 * left-to-right loop takes options in pairs with their values.
 */
#include "listing/command_line.h"

#include <cstdint>

namespace quento {
namespace {

CommandLine Error(std::string text) {
  CommandLine line;
  line.action = CommandLine::Action::Error;
  line.error = "quento: " + std::move(text) + " (try 'quento --help')";
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  if (arguments.empty()) return line;
  const std::string_view first = arguments[0];
  if (arguments.size() == 1 && (first == "--help" || first == "-h")) {
    line.action = CommandLine::Action::Help;
    return line;
  }
  if (arguments.size() == 1 && first == "--version") {
    line.action = CommandLine::Action::Version;
    return line;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (arg == "--list" || arg == "--output") {
      if (!has_value) return Error("option " + std::string(arg) + " needs a value");
      // Advancing i here consumes the value, so it is not checked as an option itself: '--list
      // --output' gives the directory '--output'.
      const std::string value = arguments[++i];
      if (arg == "--list") {
        if (line.action == CommandLine::Action::List) return Error("--list given twice");
        line.action = CommandLine::Action::List;
        line.directory = value;
      } else {
        if (line.output) return Error("--output given twice");
        line.output = value;
      }
    } else {
      return Error("unknown argument '" + std::string(arg) + "'");
    }
  }
  // The action is still Interactive only when --output came without --list, since an empty
  // argument list has already returned.
  if (line.action != CommandLine::Action::List) return Error("--output needs --list DIR");
  return line;
}

std::string UsageText() {
  return "Usage: quento                       browse to a directory and list its ZIP archives\n"
         "       quento --list DIR [--output FILE]\n"
         "                                    list every *.zip archive of DIR without the\n"
         "                                    screen, appending to FILE (default QUENTO.LST\n"
         "                                    in the current directory)\n"
         "       quento --help | --version\n";
}

}  // namespace quento
