#pragma once
// The screen layer wired to fakes: a VGA text page, the BIOS cursor and
// console layer, a scripted keyboard and mouse, a manual clock and a
// recording speaker, with the video, screen, keyboard-input and line-editor
// objects over them.

#include <string>

#include "screen/line_editor.h"
#include "tests/fakes/fake_cursor.h"
#include "tests/fakes/fake_video.h"
#include "tests/fakes/manual_clock.h"
#include "tests/fakes/recording_speaker.h"
#include "tests/fakes/scripted_keyboard.h"

namespace quento {

struct FakeConsole {
  FakeConsole() {
    adapter.vga_state_answer = 0x1C;  // a VGA: no retrace waits
    video.InitVideo();
  }

  [[nodiscard]] std::string Row(int row, int from = 1, int to = 80) const {
    return RowText(adapter.page, row, from, to);
  }
  [[nodiscard]] std::uint8_t Attr(int col, int row) const {
    return CellAttr(adapter.page, col, row);
  }

  FakeVideoAdapter adapter;
  Video video{adapter};
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
  ScriptedKeyboard keyboard;
  ScriptedMouse mouse;
  ManualClock clock;
  KeyboardInput input{keyboard, mouse, clock};
  RecordingSpeaker speaker;
  LineEditor editor{video, screen, input, speaker};
};

}  // namespace quento
