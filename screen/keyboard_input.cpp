// GetKey: one stream of key codes from the BIOS keyboard and the mouse.

#include "screen/keyboard_input.h"

#include <optional>

#include "screen/scan_codes.h"

namespace quento {
namespace {

// The pointer is parked here before every wait (1-based cell); it reads back
// as the 0-based cell (39, 12). The movement tests measure against (40, 13),
// so up and left react one cell sooner than down and right.
constexpr std::int16_t kCentreCol = 40;
constexpr std::int16_t kCentreRow = 13;

// The pause after a button code, before its press count is drained.
constexpr unsigned kButtonPauseMs = 200;

constexpr std::uint16_t kLeftButton = 0;
constexpr std::uint16_t kRightButton = 1;

// F11, F12 and their Shift, Ctrl and Alt forms (scan codes 85h-8Ch): only
// the extended keyboard service delivers them, so they never reach GetKey,
// and Alt-F11 can never pass for Alt-W.
bool IsF11F12Family(const Keystroke& k) {
  return k.character == 0 && k.scan >= 0x85 && k.scan <= 0x8C;
}

}  // namespace

void KeyboardInput::Start() {
  MousePresent = MouseDriverPresent();
  if (MousePresent) {
    MouseRowThreshold = 1;
    MouseColThreshold = 1;
  }
}

bool KeyboardInput::MouseDriverPresent() {
  // The vector test stands for "the INT 33h vector is neither null nor an IRET".
  if (!mouse_.VectorInstalled()) return false;
  return mouse_.Reset() != 0;
}

MouseCellState KeyboardInput::ReadMouseState() {
  const MouseReading r = mouse_.ReadState();
  return {static_cast<std::uint16_t>(r.buttons & 0x03), static_cast<std::int16_t>(r.x >> 3),
          static_cast<std::int16_t>(r.y >> 3)};
}

void KeyboardInput::SetMousePos(std::int16_t col, std::int16_t row) {
  // The cell's last pixel, so that it reads back as (col - 1, row - 1).
  mouse_.SetPosition(static_cast<std::uint16_t>(col * 8 - 1),
                     static_cast<std::uint16_t>(row * 8 - 1));
}

bool KeyboardInput::MousePressedSince(std::uint16_t button) {
  return mouse_.PressCount(button) > 0;
}

std::optional<KeyCode> KeyboardInput::PollMouse() {
  const MouseCellState s = ReadMouseState();
  std::optional<KeyCode> code;
  if (s.button == 1 || s.button == 2) {
    // A held button repeats once per call, each after the pause; the presses
    // counted meanwhile are thrown away.
    const bool left = s.button == 1;
    code = left ? MouseLeftButton : MouseRightButton;
    clock_.Delay(kButtonPauseMs);
    while (MousePressedSince(left ? kLeftButton : kRightButton)) {
    }
  }
  // A movement replaces a button code of the same pass.
  if (s.row - kCentreRow > MouseRowThreshold) {
    code = MouseDown;
  } else if (kCentreRow - s.row > MouseRowThreshold) {
    code = MouseUp;
  } else if (s.col - kCentreCol > MouseColThreshold) {
    code = MouseRight;
  } else if (kCentreCol - s.col > MouseColThreshold) {
    code = MouseLeft;
  }
  return code;
}

bool KeyboardInput::KeyWaiting() {
  if (scan_pending_ || ahead_) return true;
  while (keyboard_.KeyAvailable()) {
    const Keystroke k = keyboard_.ReadKeystroke();
    if (IsF11F12Family(k)) continue;
    ahead_ = k;
    return true;
  }
  return false;
}

Keystroke KeyboardInput::NextKeystroke() {
  if (ahead_) {
    const Keystroke k = *ahead_;
    ahead_.reset();
    return k;
  }
  for (;;) {
    const Keystroke k = keyboard_.ReadKeystroke();
    if (!IsF11F12Family(k)) return k;
  }
}

std::uint8_t KeyboardInput::ReadKey() {
  if (scan_pending_) {
    scan_pending_ = false;
    return pending_scan_;
  }
  const Keystroke k = NextKeystroke();
  if (k.character == 0 && k.scan == 0) return 3;  // Ctrl-Break reads as Ctrl-C
  if (k.character == 0) {
    scan_pending_ = true;
    pending_scan_ = k.scan;
  }
  return k.character;
}

KeyCode KeyboardInput::GetKey() {
  if (MousePresent) SetMousePos(kCentreCol, kCentreRow);
  // The host's KeyAvailable blocks until there is input before it answers
  // no, so this loop waits without spinning.
  std::optional<KeyCode> mouse_code;
  for (;;) {
    if (MousePresent) mouse_code = PollMouse();
    if (mouse_code) {
      LastKeyExtended = true;
      // A key typed meanwhile stays queued for the next call.
      return *mouse_code;
    }
    if (KeyWaiting()) break;
  }
  // The mouse is not polled here: after a dropped extended key only the
  // keyboard ends the wait.
  for (;;) {
    const std::uint8_t c = ReadKey();
    if (c != 0) {
      LastKeyExtended = false;
      return c;
    }
    const std::uint8_t scan = ReadKey();
    LastKeyExtended = true;
    if (const std::optional<KeyCode> code = TranslateScanCode(scan)) return *code;
  }
}

}  // namespace quento
