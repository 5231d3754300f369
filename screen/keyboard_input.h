#pragma once
// One stream of one-byte key codes from the keyboard and the mouse.

#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "screen/key_codes.h"

namespace quento {

// A mouse reading in 0-based cells.
struct MouseCellState {
  std::uint16_t button = 0;  // 0 none, 1 left, 2 right, 3 both
  std::int16_t col = 0;
  std::int16_t row = 0;
};

class KeyboardInput {
 public:
  KeyboardInput(Keyboard& keyboard, MouseDriver& mouse, Clock& clock)
      : keyboard_(keyboard), mouse_(mouse), clock_(clock) {}

  // Start-up: MousePresent from MouseDriverPresent, thresholds 1 when present.
  void Start();

  // Waits for a key or a mouse action; sets LastKeyExtended. With a mouse,
  // the pointer is parked at the centre (40, 13) first, so each call reports
  // the movement since the call began; a key typed while the mouse produces a
  // code stays queued for the next call. Dropped scan codes are read past.
  [[nodiscard]] KeyCode GetKey();

  [[nodiscard]] MouseCellState ReadMouseState();
  void SetMousePos(std::int16_t col, std::int16_t row);
  [[nodiscard]] bool MousePressedSince(std::uint16_t button);
  [[nodiscard]] bool MouseDriverPresent();

  bool LastKeyExtended = false;
  bool MousePresent = false;
  std::int16_t MouseRowThreshold = 0;
  std::int16_t MouseColThreshold = 0;

 private:
  // One look at the mouse: a button or movement code, or nothing.
  [[nodiscard]] std::optional<KeyCode> PollMouse();
  // A keystroke is waiting, or the scan code of an extended key is pending.
  // Keystrokes of the F11/F12 family are dropped on the way: the keyboard
  // service used (INT 16h AH=00h/01h) never delivers them.
  [[nodiscard]] bool KeyWaiting();
  // The next keystroke the service delivers, waiting for it.
  [[nodiscard]] Keystroke NextKeystroke();
  // The pending scan code if there is one; else the next keystroke's
  // character (0 for an extended key, whose scan code is then pending).
  [[nodiscard]] std::uint8_t ReadKey();

  Keyboard& keyboard_;
  MouseDriver& mouse_;
  Clock& clock_;
  bool scan_pending_ = false;
  std::uint8_t pending_scan_ = 0;
  std::optional<Keystroke> ahead_;  // taken from the keyboard by KeyWaiting
};

}  // namespace quento
