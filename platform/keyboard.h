#pragma once
// The BIOS keyboard (INT 16h) and the mouse driver (INT 33h).

#include <cstdint>

namespace quento {

// A BIOS keystroke: the character, and the scan code (meaningful when the
// character is 0: an extended key).
struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // INT 16h AH=01h: a keystroke is waiting. The host may block until there
  // is input before it answers (no: the mouse has something to tell), so
  // that polling never spins.
  [[nodiscard]] virtual bool KeyAvailable() { return false; }
  // INT 16h AH=00h: waits for a keystroke and takes it.
  [[nodiscard]] virtual Keystroke ReadKeystroke() { return {}; }
};

// INT 33h AX=0003h: buttons (bit 0 left, bit 1 right) and the pointer in
// pixels of the driver's virtual screen, 8 to a cell.
struct MouseReading {
  std::uint16_t buttons = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};

class MouseDriver {
 public:
  virtual ~MouseDriver() = default;
  // The INT 33h vector is set and does not point at an IRET.
  [[nodiscard]] virtual bool VectorInstalled() { return false; }
  // AX=0000h: AX as it comes back (non-zero when a mouse is there).
  [[nodiscard]] virtual std::uint16_t Reset() { return 0; }
  [[nodiscard]] virtual MouseReading ReadState() { return {}; }
  // AX=0004h: CX = x, DX = y.
  virtual void SetPosition(std::uint16_t /*x*/, std::uint16_t /*y*/) {}
  // AX=0005h with BX = button (0 left, 1 right): presses since the last call.
  [[nodiscard]] virtual std::uint16_t PressCount(std::uint16_t /*button*/) { return 0; }
};

}  // namespace quento
