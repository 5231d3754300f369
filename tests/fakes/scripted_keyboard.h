#pragma once
// A BIOS keyboard and a mouse driver played from scripts.
//
// Keyboard: the script is a queue of keystrokes and idle polls. KeyAvailable
// consumes one idle poll (answering no) or reports the keystroke at the
// front; ReadKeystroke takes the next keystroke, skipping idle polls. When
// the script is exhausted the keyboard does not block: it answers Esc
// ({1Bh, 01h}) forever, so a loop that waits for a key always ends, and
// unless allow_overrun is set the first read past the end fails the test.
//
// Mouse: each ReadState takes the next scripted reading; once the readings
// run out it answers `rest`, whose position follows SetPosition (the driver
// moves the pointer there) and whose buttons stay as set. Press counts are
// scripted per button and answer 0 when exhausted. Every SetPosition is
// recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "screen/key_codes.h"

namespace quento {

// The keystroke the BIOS gives for a key code: a plain character is itself
// (scan 0); an extended key is {0, scan}, where codes 86h-8Ch come from scan
// codes 80h-86h (+6) and every other extended code is scan + 80h.
// Key(KeyUp) == {0, 48h}; Key(KeyF11) == {0, 85h}; Key('a') == {'a', 0}.
// The mouse codes 80h-85h have no keystroke.
constexpr Keystroke Key(KeyCode code) {
  if (code < 0x80) return {code, 0};
  if (code <= 0x8C) return {0, static_cast<std::uint8_t>(code - 6)};
  return {0, static_cast<std::uint8_t>(code - 0x80)};
}

// A raw extended keystroke with the given scan code.
constexpr Keystroke Scan(std::uint8_t scan) {
  return {0, scan};
}

// One scripted event: a keystroke, or a poll on which no key is waiting.
struct KeyEvent {
  Keystroke stroke;
  bool idle = false;
};

inline KeyEvent Idle() {
  return {{}, true};
}

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  ScriptedKeyboard(std::initializer_list<Keystroke> strokes) { Add(strokes); }

  ScriptedKeyboard& Add(Keystroke stroke) {
    script.push_back({stroke, false});
    return *this;
  }
  ScriptedKeyboard& Add(std::initializer_list<Keystroke> strokes) {
    for (const Keystroke& s : strokes)
      Add(s);
    return *this;
  }
  // Each character of text as a plain keystroke.
  ScriptedKeyboard& Type(std::string_view text) {
    for (const char c : text)
      Add(Keystroke{static_cast<std::uint8_t>(c), 0});
    return *this;
  }
  // n polls on which no key is waiting.
  ScriptedKeyboard& AddIdle(int n = 1) {
    for (int i = 0; i < n; ++i)
      script.push_back(Idle());
    return *this;
  }

  bool KeyAvailable() override {
    ++polls;
    if (script.empty()) return Overrun();
    if (script.front().idle) {
      script.pop_front();
      return false;
    }
    return true;
  }

  Keystroke ReadKeystroke() override {
    while (!script.empty() && script.front().idle)
      script.pop_front();
    if (script.empty()) {
      (void)Overrun();
      return {0x1B, 0x01};
    }
    const Keystroke stroke = script.front().stroke;
    script.pop_front();
    ++reads;
    return stroke;
  }

  // Keystrokes not yet read (idle polls not counted).
  [[nodiscard]] std::size_t KeysLeft() const {
    std::size_t n = 0;
    for (const KeyEvent& e : script)
      n += e.idle ? 0 : 1;
    return n;
  }

  std::deque<KeyEvent> script;
  bool allow_overrun = false;
  int polls = 0;     // KeyAvailable calls
  int reads = 0;     // scripted keystrokes read
  int overruns = 0;  // calls made after the script ran out

 private:
  bool Overrun() {
    if (overruns++ == 0 && !allow_overrun) {
      ADD_FAILURE() << "ScriptedKeyboard: the key script ran out (answering Esc)";
    }
    return true;
  }
};

class ScriptedMouse : public MouseDriver {
 public:
  bool VectorInstalled() override { return vector_installed; }
  std::uint16_t Reset() override {
    ++resets;
    return reset_answer;
  }
  MouseReading ReadState() override {
    ++state_reads;
    if (readings.empty()) return rest;
    const MouseReading r = readings.front();
    readings.pop_front();
    return r;
  }
  void SetPosition(std::uint16_t x, std::uint16_t y) override {
    positions.emplace_back(x, y);
    rest.x = x;
    rest.y = y;
  }
  std::uint16_t PressCount(std::uint16_t button) override {
    press_queries.push_back(button);
    if (button > 1) return 0;
    std::deque<std::uint16_t>& q = press_counts[button];
    if (q.empty()) return 0;
    const std::uint16_t n = q.front();
    q.pop_front();
    return n;
  }

  // A reading in pixels (8 to a cell).
  ScriptedMouse& Add(std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    readings.push_back({buttons, x, y});
    return *this;
  }

  bool vector_installed = true;
  std::uint16_t reset_answer = 0xFFFF;
  std::deque<MouseReading> readings;
  MouseReading rest{0, 320, 96};
  std::deque<std::uint16_t> press_counts[2];  // [0] left, [1] right

  std::vector<std::pair<std::uint16_t, std::uint16_t>> positions;
  std::vector<std::uint16_t> press_queries;
  int resets = 0;
  int state_reads = 0;
};

}  // namespace quento
