#pragma once
// The BIOS cursor and the console layer in memory: the cursor keeps the
// position and the shape it is given (SetCursorPosition then ReadCursor gives
// the same cell back), and every shape and mode reset asked for is recorded.

#include <cstdint>
#include <vector>

#include "platform/video_adapter.h"

namespace quento {

class FakeCursor : public CursorBios, public ConsoleLayer {
 public:
  // CursorBios.
  std::uint8_t ActivePage() override { return active_page; }
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) override {
    pages_addressed.push_back(page);
    moves.push_back({row, column});
    cursor.row = row;
    cursor.column = column;
  }
  BiosCursor ReadCursor(std::uint8_t page) override {
    pages_addressed.push_back(page);
    return cursor;
  }
  // As the BIOS does, the shape is kept as CH/CL exactly as passed, so a
  // hidden cursor (2000h) reads back as top 20h, bottom 0.
  void SetCursorType(std::uint16_t cx) override {
    cursor_types.push_back(cx);
    cursor.top = static_cast<std::uint8_t>(cx >> 8);
    cursor.bottom = static_cast<std::uint8_t>(cx & 0xFF);
  }

  // ConsoleLayer.
  std::uint16_t StartupMode() override { return startup_mode; }
  std::uint8_t WindowLastRow() override { return window_last_row; }
  void ResetMode(std::uint16_t mode) override { mode_resets.push_back(mode); }

  // The cursor as the BIOS holds it (0-based row and column).
  BiosCursor cursor{0, 0, 6, 7};
  std::uint8_t active_page = 0;
  std::uint16_t startup_mode = 3;
  std::uint8_t window_last_row = 24;

  struct Move {
    std::uint8_t row;
    std::uint8_t column;
    bool operator==(const Move&) const = default;
  };
  std::vector<Move> moves;                  // each SetCursorPosition, in order
  std::vector<std::uint16_t> cursor_types;  // each SetCursorType CX, in order
  std::vector<std::uint16_t> mode_resets;   // each ResetMode mode, in order
  std::vector<std::uint8_t> pages_addressed;
};

}  // namespace quento
