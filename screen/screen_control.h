#pragma once
// Screen fill, the cursor, whole-screen copies, and the screen's start-up and
// exit state.

#include <cstdint>
#include <span>

#include "platform/video_adapter.h"
#include "screen/video.h"

namespace quento {

// A cursor as GetCursor reads it: 1-based position and the shape's scan lines.
struct CursorState {
  std::uint8_t col = 1;
  std::uint8_t row = 1;
  std::uint8_t top = 0;
  std::uint8_t bottom = 0;
};

class ScreenControl {
 public:
  ScreenControl(Video& video, CursorBios& cursor, ConsoleLayer& console)
      : video_(video), cursor_(cursor), console_(console) {}

  // The shadow attribute of the picker's windows (8, set at start-up).
  std::uint8_t ShadowAttr = MakeAttr(PcColour::DarkGrey, PcColour::Black);
  // The number of text rows; the same value as video.ScreenRows.
  [[nodiscard]] std::uint8_t ScreenRows() const { return video_.ScreenRows; }

  void FillArea(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, std::uint8_t fg,
                std::uint8_t bg, char ch);
  // Does nothing when col is outside 1-80 or row outside 1-ScreenRows.
  void GotoColRow(std::uint8_t col, std::uint8_t row);
  [[nodiscard]] CursorState GetCursor();
  // No range check: column 0 gives DL = FFh.
  void SetCursorPos(std::int16_t col, std::int16_t row);
  // (0, 0) hides the cursor (CX = 2000h).
  void SetCursorShape(std::uint8_t top, std::uint8_t bottom);
  void CursorHalf();
  void CursorLine();
  void CursorOff();

  // Copies count cells from the page, starting at cell index `first`, into
  // destination, and back; each cell access is retrace-synchronised while
  // SnowCheck is set. Never more cells than the buffer holds are copied, and
  // cells outside the page read as 0 and are not written.
  void CopyFromScreen(std::int32_t first, std::span<std::uint16_t> destination,
                      std::uint16_t count);
  void CopyToScreen(std::span<const std::uint16_t> source, std::int32_t first, std::uint16_t count);

  // Start-up: records the mode and the cursor shape, sets ScreenRows and ShadowAttr.
  void SaveStartupScreen();
  // Exit: enters the recorded mode (a blank screen) and the recorded cursor shape.
  void RestoreScreenOnExit();

  [[nodiscard]] Video& video() { return video_; }

 private:
  Video& video_;
  CursorBios& cursor_;
  ConsoleLayer& console_;
  std::uint16_t startup_mode_ = 3;
  std::uint8_t startup_top_ = 6;
  std::uint8_t startup_bottom_ = 7;
};

}  // namespace quento
