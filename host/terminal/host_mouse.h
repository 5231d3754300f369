#pragma once
// The mouse driver of the host: the DOS driver's state (a virtual pointer in
// pixels of a 640 x 8*rows screen, 8 to a cell; the buttons; a press count
// per button) kept from the terminal's mouse reports. Pure: the terminal
// hands it reports, the program reads it through the MouseDriver calls.
//
// The virtual pointer is not the real one: SetPosition puts it anywhere, and
// each report moves it by the distance the real pointer moved since the
// previous report. So parking it at the centre and reading how far it went,
// as the key reader does, works as with a DOS mouse.

#include <array>
#include <cstdint>

#include "host/terminal_core/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

namespace quento {

class HostMouse {
 public:
  // A wheel notch moves the virtual pointer this many rows: from the parked
  // centre that is past the key reader's row threshold of 1 in both
  // directions (up it needs 1 row, down 3, since the parked pointer reads
  // back one row above the centre row it is compared with), so one notch
  // moves the bar once.
  static constexpr int WheelRows = 3;
  // Notches not yet applied are kept up to this many, so a fast spin does
  // not go on scrolling long after the wheel stopped.
  static constexpr int MaxPendingNotches = 8;
  static constexpr int PixelsPerCell = 8;
  // Reported cells beyond this are taken as this (no terminal is so large).
  static constexpr int MaxReportedCell = 10000;

  explicit HostMouse(int rows = static_cast<int>(StandardScreenRows));

  // One report of the terminal.
  void Report(const TerminalMouse& report);

  // AX=0000h: buttons up, counts cleared, pointer at the centre; 0xFFFF.
  [[nodiscard]] std::uint16_t Reset();
  // AX=0003h. A button is down when it is held, or when it was pressed and
  // released since the last reading (so a quick click is never lost). One
  // wheel notch still pending is applied first.
  [[nodiscard]] MouseReading ReadState();
  // The terminal's button (0 left, 2 right) is held down; LetGo releases it.
  [[nodiscard]] bool Held(int terminal_button) const;
  void LetGo(int terminal_button);
  // A wheel notch waits to be applied by the next ReadState.
  [[nodiscard]] bool HasPendingNotches() const { return pending_notches_ != 0; }
  // AX=0004h, clamped to the virtual screen.
  void SetPosition(std::uint16_t x, std::uint16_t y);
  // AX=0005h: presses of button (0 left, 1 right) since the last call;
  // other buttons have none.
  [[nodiscard]] std::uint16_t PressCount(std::uint16_t button);

 private:
  void MoveBy(int dx, int dy);
  void Press(int button);
  void Release(int button);

  int max_x_ = static_cast<int>(ScreenColumns) * PixelsPerCell - 1;
  int max_y_ = static_cast<int>(StandardScreenRows) * PixelsPerCell - 1;
  int x_ = (max_x_ + 1) / 2;
  int y_ = (max_y_ + 1) / 2;
  bool have_real_ = false;  // a report has given the real pointer's cell
  int real_col_ = 1;
  int real_row_ = 1;
  std::array<bool, 2> held_{};    // left, right
  std::array<bool, 2> unread_{};  // pressed since the last reading
  std::array<std::uint16_t, 2> presses_{};
  int pending_notches_ = 0;  // negative up, positive down
};

}  // namespace quento
