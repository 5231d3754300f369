#pragma once
// The devices of a run without a terminal (the batch listing): a text page
// that nobody sees, a cursor and console that only remember, no keyboard,
// no mouse, a silent speaker.

#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video_adapter.h"

namespace quento::detail {

class BatchDevices final : public VideoAdapter,
                           public CursorBios,
                           public ConsoleLayer,
                           public Keyboard,
                           public MouseDriver,
                           public Speaker {
 public:
  [[nodiscard]] TextPage& Page() override { return page_; }

  void SetCursorPosition(std::uint8_t /*page*/, std::uint8_t row, std::uint8_t column) override {
    cursor_.row = row;
    cursor_.column = column;
  }
  [[nodiscard]] BiosCursor ReadCursor(std::uint8_t /*page*/) override { return cursor_; }
  void SetCursorType(std::uint16_t cx) override {
    cursor_.top = static_cast<std::uint8_t>(cx >> 8);
    cursor_.bottom = static_cast<std::uint8_t>(cx & 0xFF);
  }

 private:
  TextPage page_{};
  BiosCursor cursor_{0, 0, 6, 7};
};

}  // namespace quento::detail
