#pragma once
// The input side of the host terminal without the descriptor: bytes from the
// tty go through the key decoder; keystrokes are queued for the keyboard,
// mouse reports go to the mouse, and the two keys that the host keeps for
// itself are taken out: Ctrl-C (Ctrl-Break, which ends the program) and
// Ctrl-Z (suspend).

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/terminal/host_mouse.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace quento::detail {

class TerminalInput {
 public:
  TerminalInput(std::vector<TerminfoKey> terminfo_keys, int rows)
      : decoder_(std::move(terminfo_keys)), mouse_(rows) {}

  // Bytes as read from the tty.
  void Feed(std::span<const std::uint8_t> bytes);
  // True while bytes wait for the escape timeout.
  [[nodiscard]] bool Pending() const { return decoder_.Pending(); }
  // The escape timeout has passed in silence.
  void Timeout();

  [[nodiscard]] bool HasKey() const { return !keys_.empty(); }
  [[nodiscard]] std::optional<Keystroke> TakeKey();
  // Ctrl-C was typed (everything after it is dropped).
  [[nodiscard]] bool BreakSeen() const { return break_; }
  // Ctrl-Z was typed since the last call; each one counts once.
  [[nodiscard]] bool TakeSuspend();
  // Mouse reports arrived since the last call.
  [[nodiscard]] bool TakeMouseActivity();

  [[nodiscard]] HostMouse& mouse() { return mouse_; }

  static constexpr std::uint8_t CtrlC = 3;
  static constexpr std::uint8_t CtrlZ = 26;
  // Keystrokes kept at most; more are dropped like keys typed into a full
  // BIOS buffer (a paste of a whole file must not grow memory without end).
  static constexpr std::size_t MaxQueuedKeys = 4096;

 private:
  void Collect();

  KeyDecoder decoder_;
  HostMouse mouse_;
  std::deque<Keystroke> keys_;
  bool break_ = false;
  bool suspend_ = false;
  bool mouse_activity_ = false;
};

}  // namespace quento::detail
