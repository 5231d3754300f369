#pragma once
// The terminal's key decoder: the bytes read from the tty in, PC keystrokes
// and mouse reports out. Pure: it owns no file descriptor and no clock; the
// host feeds it bytes and tells it when a silence of TimeoutMs() has passed.
//
// Worked examples: "ESC [ A" is Up; "ESC ESC [ A" (Alt-Up as PuTTY and rxvt
// send it) is Alt-Up; "ESC ESC" then silence is Esc, Esc; "ESC [ < 3 5 ; 1 0"
// waits up to SequenceTimeoutMs for the rest of its mouse report; "C3 A4" is
// the code of a (84h) in UTF-8, and so is "E4" in ISO-8859-1.

#include <array>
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

// The character set in which the terminal sends typed characters: UTF-8, or
// an 8-bit set in which byte 80h + i stands for the character high[i] (0 for
// none: a control, or a byte the set leaves out). The user's locale says
// which (nl_langinfo CODESET).
struct TypedCharset {
  bool utf8 = true;
  std::array<char32_t, 128> high{};
};
// ISO-8859-1: byte b is U+00b, and 80h-9Fh are controls. Also the reading of
// 8-bit bytes in an ASCII locale, where a terminal sends them so.
[[nodiscard]] TypedCharset Latin1Charset();

class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<TerminfoKey> terminfo_keys = {}, TypedCharset charset = {});

  // Bytes as read from the tty, in order; events come out of Next().
  void Feed(std::span<const std::uint8_t> bytes);
  // The next complete event, in the order the bytes came.
  [[nodiscard]] std::optional<TerminalEvent> Next();
  // True while bytes wait that may be the start of a longer sequence (a lone
  // ESC, an unfinished CSI or UTF-8 character).
  [[nodiscard]] bool Pending() const;
  // How long a silence decides what waits: EscapeTimeoutMs for an ESC that
  // may be the Esc key (alone, twice, or before a character that is no
  // sequence introducer); SequenceTimeoutMs once "ESC [" or "ESC O" (or a
  // part of a UTF-8 character) has arrived, since those bytes are no key
  // of their own and a slow link may split a sequence anywhere; nothing
  // when nothing waits.
  [[nodiscard]] std::optional<int> TimeoutMs() const;
  // Silence: what waits is decided as it stands (a lone ESC becomes Esc, an
  // unfinished sequence is dropped).
  void Timeout();

  static constexpr int EscapeTimeoutMs = 25;
  static constexpr int SequenceTimeoutMs = 500;

 private:
  // Decodes as much of pending_ as forms complete events.
  void Drain(bool timed_out);
  // Each Decode... looks at the event at the start of pending_, pushes what
  // it means and returns how many bytes it took, or 0 when more bytes must
  // come before it can tell (never 0 once timed out).
  [[nodiscard]] std::size_t DecodeOne(bool timed_out);
  [[nodiscard]] std::size_t DecodeEscape(bool timed_out);
  [[nodiscard]] std::size_t DecodeAlt(bool timed_out);
  // "ESC [ ..." and "ESC O ...".
  [[nodiscard]] std::size_t DecodeSequence(bool timed_out);
  // "ESC ESC ...": Alt with the key of a complete sequence, else Esc.
  [[nodiscard]] std::size_t DecodeEscapePrefixed(bool timed_out);
  // nullopt: no terminfo string decides; 0: one may still match.
  [[nodiscard]] std::optional<std::size_t> MatchTerminfo(bool timed_out);
  void SkipOverlong();
  void PushControlOrCharacter(std::uint8_t byte);
  // A typed character of an 8-bit set: its code, "?" where the code page
  // has none; nothing for a control.
  void PushEightBit(std::uint8_t byte);
  void PushKey(std::uint8_t character, std::uint8_t scan);
  void Push(std::optional<TerminalEvent> event);
  [[nodiscard]] std::uint8_t Byte(std::size_t i) const {
    return static_cast<std::uint8_t>(pending_[i]);
  }

  std::vector<TerminfoKey> terminfo_keys_;
  TypedCharset charset_;
  std::string buffer_;        // bytes not yet decoded
  std::string_view pending_;  // during Drain: the part of buffer_ still to decode
  bool skipping_ = false;     // inside an overlong sequence, swallowed to its end
  std::deque<TerminalEvent> events_;
};

}  // namespace quento
