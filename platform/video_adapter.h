#pragma once
// The PC text display as the video layer sees it: the text page in video
// memory, the BIOS video queries (INT 10h), the CGA status register (port
// 3DAh) with the interrupt flag, the BIOS cursor, and the console layer's
// start-up record and mode reset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text_screen.h"

namespace quento {

// Video memory: 80 x rows cells of (character, attribute), row after row,
// two bytes a cell. Room for the longest text mode; the program uses
// ScreenRows rows of it.
struct TextPage {
  std::array<std::uint8_t, ScreenRowBytes * MaxScreenRows> bytes{};
};

class VideoAdapter {
 public:
  virtual ~VideoAdapter() = default;
  // The text page of the display (the memory at B800h, or B000h in mode 7).
  // Each drawing operation takes it before it writes, so that a host display
  // may show a frame then, between two operations.
  [[nodiscard]] virtual TextPage& Page() = 0;
  // INT 10h AH=0Fh: the current video mode (AL).
  [[nodiscard]] virtual std::uint8_t VideoMode() { return 3; }
  // INT 10h AX=1C00h CX=0007h: AL as it comes back (1Ch on a VGA).
  [[nodiscard]] virtual std::uint8_t VgaStateBufferQuery() { return 0x1C; }
  // INT 10h AX=1200h BL=32h: AL as it comes back (12h on a VGA).
  [[nodiscard]] virtual std::uint8_t VgaAddressingQuery() { return 0x12; }
  // INT 10h AH=12h BL=10h CX=FFFFh: CX as it comes back (changed on an EGA).
  [[nodiscard]] virtual std::uint16_t EgaInformationQuery() { return 0xFFFF; }
  // Port 3DAh: bit 0 display disabled (a blank), bit 3 vertical retrace.
  [[nodiscard]] virtual std::uint8_t ReadStatus() { return 0x09; }
  virtual void DisableInterrupts() {}
  virtual void EnableInterrupts() {}
  // Told after each drawing operation has changed the page, so that a host
  // display may show it (at its own pace).
  virtual void PageWritten() {}
  // For a text rewritten faster than a display shows frames (a progress
  // line), which need be drawn only when it can be seen: FrameDue tells
  // whether the display would show a frame now, and ShowFrame, called once
  // such a text is drawn whole, shows it. A display that shows every write
  // at once (video memory) is always due and has nothing to do.
  [[nodiscard]] virtual bool FrameDue() { return true; }
  virtual void ShowFrame() {}
};

// What INT 10h AH=03h returns: the cursor of a page, 0-based, and its shape.
struct BiosCursor {
  std::uint8_t row = 0;     // DH
  std::uint8_t column = 0;  // DL
  std::uint8_t top = 0;     // CH
  std::uint8_t bottom = 0;  // CL
};

// The BIOS cursor services (INT 10h AH=01h, 02h, 03h, and the page of AH=0Fh).
class CursorBios {
 public:
  virtual ~CursorBios() = default;
  [[nodiscard]] virtual std::uint8_t ActivePage() { return 0; }
  virtual void SetCursorPosition(std::uint8_t /*page*/, std::uint8_t /*row*/,
                                 std::uint8_t /*column*/) {}
  [[nodiscard]] virtual BiosCursor ReadCursor(std::uint8_t /*page*/) { return {}; }
  // CX as passed to AH=01h: CH the top scan line, CL the bottom; CX=2000h hides it.
  virtual void SetCursorType(std::uint16_t /*cx*/) {}
};

// The runtime's console layer.
class ConsoleLayer {
 public:
  virtual ~ConsoleLayer() = default;
  // The video mode found at start-up: the BIOS mode, plus 256 with the 8x8 font.
  [[nodiscard]] virtual std::uint16_t StartupMode() { return 3; }
  // The last row of the console window, 0-based (24 on a 25-row screen).
  [[nodiscard]] virtual std::uint8_t WindowLastRow() { return StandardScreenRows - 1; }
  // The text-mode reset of the exit: enters the mode, which clears the screen.
  virtual void ResetMode(std::uint16_t /*mode*/) {}
};

}  // namespace quento
