#pragma once
// The controlling terminal as a file descriptor: opened by path, switched to
// raw mode and back, asked for its size, written to in whole frames and read
// without blocking. Knows nothing of escape sequences.

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal_core/presenter.h"

namespace quento {

class Tty {
 public:
  // Opens the terminal at path (normally /dev/tty) for reading and writing;
  // nothing, with error set to a text for the user (without the program's
  // name, which the caller puts first), when there is none.
  [[nodiscard]] static std::unique_ptr<Tty> Open(const char* path, std::string& error);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  [[nodiscard]] int fd() const { return fd_; }
  // The modes found at open, and the raw modes EnterRaw sets.
  [[nodiscard]] const termios& original() const { return original_; }
  [[nodiscard]] const termios& raw() const { return raw_; }

  // Raw mode: no echo, no line editing, no signals from keys (Ctrl-C, Ctrl-Z
  // and Ctrl-S arrive as bytes), no output processing, reads that never block.
  [[nodiscard]] bool EnterRaw();
  // The modes found at open again, at once; input not yet read is discarded.
  void LeaveRaw();

  // The window size; 80 x 25 when the terminal does not tell.
  [[nodiscard]] TerminalSize Size() const;

  // Writes all bytes (retrying short writes and interruptions, waiting for
  // room as long as it takes); false when the terminal went away.
  bool WriteAll(std::string_view bytes);
  // The same, giving up after limit (a terminal whose output is stopped);
  // false when not all were written.
  bool WriteWithin(std::string_view bytes, std::chrono::milliseconds limit);

  // Appends what can be read now, without waiting; false at end of input
  // (the terminal was hung up) or on an error.
  [[nodiscard]] bool ReadAvailable(std::vector<std::uint8_t>& out);

  // Waits up to timeout_ms (-1: no limit) until the terminal or wake_fd
  // (ignored when negative) has input. Interruptions by signals end the wait
  // early, so that the caller can look at what they flagged.
  enum class Ready : std::uint8_t { Timeout, Input, Wake };
  [[nodiscard]] Ready Wait(int timeout_ms, int wake_fd) const;

 private:
  explicit Tty(int fd) : fd_(fd) {}

  int fd_ = -1;
  termios original_{};
  termios raw_{};
  bool have_original_ = false;
};

}  // namespace quento
