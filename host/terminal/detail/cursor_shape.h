#pragma once
// How the BIOS cursor shows on the terminal: its cell, whether it is seen,
// and whether it is a block or an underline.

#include <cstdint>

#include "host/terminal_core/presenter.h"
#include "platform/video_adapter.h"

namespace quento::detail {

// row, column: 0-based as INT 10h keeps them; cursor_type: CX of INT 10h
// AH=01h (CH the top scan line, bit 5 of CH hides the cursor; CL the
// bottom). Hidden too when the top lies below the bottom (a VGA shows
// nothing then) or the cell is off the page. A block when the shape covers
// more than a quarter of the cell (8 scan lines in colour, 14 in mode 7):
// the half cursor (4-7, 8-13) and the full one are blocks, the underline
// (6-7, 12-13) is not.
[[nodiscard]] constexpr CursorView CursorViewOf(std::uint8_t row, std::uint8_t column,
                                                std::uint16_t cursor_type, bool monochrome,
                                                int page_rows) {
  const int top = (cursor_type >> 8) & 0x1F;
  const int bottom = cursor_type & 0x1F;
  const int cell_lines = monochrome ? 14 : 8;
  CursorView view;
  view.col = column + 1;
  view.row = row + 1;
  view.visible = (cursor_type & 0x2000) == 0 && top <= bottom &&
                 view.col <= static_cast<int>(ScreenColumns) && view.row <= page_rows;
  view.block = (bottom - top + 1) * 4 > cell_lines;
  return view;
}

}  // namespace quento::detail
