#pragma once
// The terminal's key decoder: the bytes read from the tty in, PC keystrokes
// and mouse reports out. Pure: it owns no file descriptor and no clock; the
// host feeds it bytes and tells it when a short silence has passed.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace quento {

// One SGR 1006 mouse report.
struct TerminalMouse {
  int col = 1, row = 1;  // 1-based cell of the real pointer
  int button = 0;        // 0 left, 1 middle, 2 right, 3 none (motion, wheel)
  bool press = false;    // press (M) or release (m); false for motion with no button
  bool motion = false;   // a motion report (bit 32)
  int wheel = 0;         // -1 up, +1 down, 0 none (a wheel report has press=true, button 3)
};

struct TerminalEvent {
  enum class Kind : std::uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  Keystroke key;  // BIOS (character, scan)
  TerminalMouse mouse;
};

// A terminal key string from terminfo (kcuu1, khome, kf1, ...), given to the
// decoder next to its built-in xterm/tmux/linux-console table.
struct TerminfoKey {
  std::string sequence;
  Keystroke key;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<TerminfoKey> terminfo_keys = {});

  // Bytes as read from the tty, in order; events come out of Next().
  void Feed(std::span<const std::uint8_t> bytes);
  // The next complete event, in the order the bytes came.
  [[nodiscard]] std::optional<TerminalEvent> Next();
  // True while bytes wait that may be the start of a longer sequence (a lone
  // ESC, an unfinished CSI or UTF-8 character). The host calls Timeout()
  // after about 25 ms of silence.
  [[nodiscard]] bool Pending() const;
  // Silence: what waits is decided as it stands (a lone ESC becomes Esc, an
  // unfinished sequence is dropped).
  void Timeout();

 private:
  // Decodes as much of pending_ as forms complete events.
  void Drain(bool timed_out);
  // Each Decode... looks at the event at the start of pending_, pushes what
  // it means and returns how many bytes it took, or 0 when more bytes must
  // come before it can tell (never 0 once timed out).
  [[nodiscard]] std::size_t DecodeOne(bool timed_out);
  [[nodiscard]] std::size_t DecodeEscape(bool timed_out);
  [[nodiscard]] std::size_t DecodeAlt(bool timed_out);
  [[nodiscard]] std::size_t DecodeCsi(bool timed_out);
  [[nodiscard]] std::size_t DecodeSs3(bool timed_out);
  [[nodiscard]] std::size_t DecodeLinuxFunctionKey(bool timed_out);
  [[nodiscard]] std::size_t DecodeX10Mouse(bool timed_out);
  [[nodiscard]] std::size_t Unfinished(bool timed_out);
  [[nodiscard]] std::size_t Overlong(std::size_t length);
  // nullopt: no terminfo string decides; 0: one may still match.
  [[nodiscard]] std::optional<std::size_t> MatchTerminfo(bool timed_out);
  void SkipOverlong();
  void PushControlOrCharacter(std::uint8_t byte);
  void PushKey(std::uint8_t character, std::uint8_t scan);
  void Push(std::optional<TerminalEvent> event);
  [[nodiscard]] std::uint8_t Byte(std::size_t i) const {
    return static_cast<std::uint8_t>(pending_[i]);
  }

  std::vector<TerminfoKey> terminfo_keys_;
  std::string buffer_;        // bytes not yet decoded
  std::string_view pending_;  // during Drain: the part of buffer_ still to decode
  bool skipping_ = false;     // inside an overlong sequence, swallowed to its end
  std::deque<TerminalEvent> events_;
};

}  // namespace quento
