#pragma once
// The line editor with every service faked: a VGA text page, the cursor,
// a scripted keyboard and mouse, a manual clock and a recording speaker.
// Events are scripted in order; keys and mouse actions may be mixed.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/fakes/fake_console.h"

namespace quento {

// One scripted input: a keystroke, or a mouse action seen on one poll.
struct Input {
  bool is_mouse = false;
  Keystroke stroke;
  MouseReading reading;
};

inline Input K(KeyCode code) {
  return {false, Key(code), {}};
}
inline Input Ch(std::uint8_t c) {
  return {false, {c, 0}, {}};
}
// The left or right button alone, at the parked pointer (0-based cell 39, 12).
inline Input LeftButton() {
  return {true, {}, {1, 319, 103}};
}
inline Input RightButton() {
  return {true, {}, {2, 319, 103}};
}
// The pointer moved by (cols, rows) cells from the parked place.
inline Input Moved(int cols, int rows) {
  return {
      true,
      {},
      {0, static_cast<std::uint16_t>(319 + 8 * cols), static_cast<std::uint16_t>(103 + 8 * rows)}};
}

// The inputs of all groups, in order.
inline std::vector<Input> Seq(std::initializer_list<std::vector<Input>> groups) {
  std::vector<Input> all;
  for (const auto& g : groups)
    all.insert(all.end(), g.begin(), g.end());
  return all;
}

// Every character of text as a plain keystroke.
inline std::vector<Input> Typed(std::string_view text) {
  std::vector<Input> inputs;
  for (const char c : text)
    inputs.push_back(Ch(static_cast<std::uint8_t>(c)));
  return inputs;
}

struct EditorRig : FakeConsole {
  EditorRig() {
    FillPage(adapter.page, ' ', 0x07);
    input.Start();  // a mouse is present; thresholds 1 and 1
    input.MouseColThreshold = 3;
  }

  void Script(const std::vector<Input>& inputs) {
    {
      for (const Input& in : inputs) {
        if (in.is_mouse) {
          mouse.readings.push_back(in.reading);
        } else {
          // The poll before the key finds the mouse still.
          mouse.readings.push_back({0, 319, 103});
          keyboard.Add(in.stroke);
        }
      }
    }
  }

  [[nodiscard]] int Beeps() const { return static_cast<int>(speaker.tones.size()); }

  // What every edit and prompt of the test is handed: the defaults, unless
  // the test changes them.
  EditSettings settings;
};

}  // namespace quento
