// Screen fill, the hardware cursor, screen copies, and the screen's start-up
// and exit state.

#include "screen/screen_control.h"

#include <algorithm>

namespace quento {
namespace {

// CX for INT 10h AH=01h that hides the cursor (bit 5 of CH).
constexpr std::uint16_t kHiddenCursor = 0x2000;

// Preset shapes: (top, bottom) scan lines on an 8-line colour cell and on a
// 14-line monochrome cell.
struct Shape {
  std::uint8_t top;
  std::uint8_t bottom;
};
constexpr Shape kHalfColour{4, 7};
constexpr Shape kHalfMono{8, 13};
constexpr Shape kLineColour{6, 7};
constexpr Shape kLineMono{12, 13};

}  // namespace

void ScreenControl::FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                             std::uint8_t fg, std::uint8_t bg, char ch) {
  // Colours first, characters second: the cells end with the new character
  // in the new colours. A width above 80 recolours that many cells but
  // RepeatChar gives a single character per row.
  video_.SetAreaAttr(x1, y1, x2, y2, fg, bg);
  const ScreenText run = RepeatChar(static_cast<std::uint8_t>(x2 - x1 + 1), ch);
  for (int row = y1; row <= y2; ++row) {
    video_.WriteTextKeepAttr(x1, static_cast<std::uint8_t>(row), run);
  }
}

void ScreenControl::GotoColRow(std::uint8_t col, std::uint8_t row) {
  if (col < 1 || col > ScreenColumns || row < 1 || row > ScreenRows()) return;
  cursor_.SetCursorPosition(0, static_cast<std::uint8_t>(row - 1),
                            static_cast<std::uint8_t>(col - 1));
}

CursorState ScreenControl::GetCursor() {
  const BiosCursor c = cursor_.ReadCursor(cursor_.ActivePage());
  return {static_cast<std::uint8_t>(c.column + 1), static_cast<std::uint8_t>(c.row + 1),
          static_cast<std::uint8_t>(c.top & 0x0F), static_cast<std::uint8_t>(c.bottom & 0x0F)};
}

void ScreenControl::SetCursorPos(std::int16_t col, std::int16_t row) {
  cursor_.SetCursorPosition(cursor_.ActivePage(), static_cast<std::uint8_t>(row - 1),
                            static_cast<std::uint8_t>(col - 1));
}

void ScreenControl::SetCursorShape(std::uint8_t top, std::uint8_t bottom) {
  if (top == 0 && bottom == 0) {
    cursor_.SetCursorType(kHiddenCursor);
    return;
  }
  cursor_.SetCursorType(static_cast<std::uint16_t>((top << 8) | bottom));
}

void ScreenControl::CursorHalf() {
  const Shape s = video_.ColourDisplay ? kHalfColour : kHalfMono;
  SetCursorShape(s.top, s.bottom);
}

void ScreenControl::CursorLine() {
  const Shape s = video_.ColourDisplay ? kLineColour : kLineMono;
  SetCursorShape(s.top, s.bottom);
}

void ScreenControl::CursorOff() {
  SetCursorShape(0, 0);
}

// Screen copies: whole runs of screen cells to and from the caller's buffer.
//
// Each cell goes through Video::ReadCell / Video::WriteCell, which wait for
// a retrace around the one access while SnowCheck is set and copy straight
// through otherwise. Reading: wait, read the cell, enable interrupts, and only
// then store it into the buffer. Writing: fetch the cell from the buffer
// first, then wait and write it.
void ScreenControl::CopyFromScreen(std::int32_t first, std::span<std::uint16_t> destination,
                                   std::uint16_t count) {
  // Never more cells than the buffer holds.
  const std::size_t n = std::min<std::size_t>(count, destination.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t cell = video_.ReadCell(first + static_cast<std::int32_t>(i));
    destination[i] = cell;
  }
}

void ScreenControl::CopyToScreen(std::span<const std::uint16_t> source, std::int32_t first,
                                 std::uint16_t count) {
  const std::size_t n = std::min<std::size_t>(count, source.size());
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t cell = source[i];
    video_.WriteCell(first + static_cast<std::int32_t>(i), cell);
  }
  video_.PageWritten();
}

void ScreenControl::SaveStartupScreen() {
  startup_mode_ = console_.StartupMode();
  // The console window is the whole screen at start-up. Counted in int so
  // that a last row of 255 cannot wrap to 0 rows; the page holds at most
  // MaxScreenRows.
  const int rows = std::min<int>(console_.WindowLastRow() + 1, static_cast<int>(MaxScreenRows));
  video_.ScreenRows = static_cast<std::uint8_t>(rows);
  const CursorState c = GetCursor();
  startup_top_ = c.top;
  startup_bottom_ = c.bottom;
  ShadowAttr = MakeAttr(PcColour::DarkGrey, PcColour::Black);
}

void ScreenControl::RestoreScreenOnExit() {
  // The mode set blanks the screen and leaves the cursor at the top left;
  // only the shape is given back.
  console_.ResetMode(startup_mode_);
  SetCursorShape(startup_top_, startup_bottom_);
}

}  // namespace quento
