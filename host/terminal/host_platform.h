#pragma once
// The host's set of platform services for the interactive program, built in
// one place on the user's terminal. Every other layer sees only the
// interfaces.

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/dos_file_system.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "platform/video_adapter.h"

namespace quento {

class HostTerminal;

struct HostPlatformOptions {
  const char* tty_path = "/dev/tty";  // the terminal of the interactive program
};

struct HostPlatform {
  // What the services below live in.
  struct Owners {
    std::unique_ptr<HostTerminal> terminal;  // every device, and the clock
    std::unique_ptr<DosFileSystem> files;
    std::unique_ptr<Memory> memory;
  };
  explicit HostPlatform(Owners owners_in);
  ~HostPlatform();
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Owners owners;  // first: the references below are bound to it
  VideoAdapter& video;
  CursorBios& cursor;
  ConsoleLayer& console;
  Keyboard& keyboard;
  MouseDriver& mouse;
  Speaker& speaker;
  Clock& clock;
  DosFileSystem& files;  // the DOS view of the host's file system
  Memory& memory;        // the host's memory service

  // The terminal itself, for showing the page at will.
  [[nodiscard]] HostTerminal& terminal() const { return *owners.terminal; }
};

// The interactive set on the terminal (tvision's createConsole): nothing,
// with error set to a text that the program prints after its name before
// it exits with code 1 ("needs a terminal: cannot open /dev/tty (...)"),
// when there is no terminal.
[[nodiscard]] std::unique_ptr<HostPlatform> CreateHostPlatform(
    std::string& error, const HostPlatformOptions& options = {});

}  // namespace quento
