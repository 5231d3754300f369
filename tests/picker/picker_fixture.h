#pragma once
// The picker over fakes: an in-memory page, a scripted stream of keystrokes
// and mouse readings, an in-memory DOS file system and a memory budget; with
// helpers that read the page back as text and build entry lists directly.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picker/directory_reading.h"
#include "picker/picker_settings.h"
#include "picker/picker_state.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "screen/edit_settings.h"
#include "screen/keyboard_input.h"
#include "screen/line_editor.h"
#include "screen/screen_control.h"
#include "screen/video.h"
#include "tests/fakes/budget_memory.h"
#include "tests/fakes/fake_cursor.h"
#include "tests/fakes/fake_dos_file_system.h"
#include "tests/fakes/fake_video.h"
#include "tests/fakes/manual_clock.h"
#include "tests/fakes/recording_speaker.h"

namespace quento::testing {

// Thrown when the program asks for input after the script has run out, so
// that a test fails instead of waiting for ever.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

// One stream of keystrokes and mouse readings, taken in order. A mouse
// reading is delivered by the next ReadState; keystrokes wait behind it.
class ScriptedInput : public Keyboard, public MouseDriver {
 public:
  struct Event {
    bool mouse = false;
    Keystroke key;
    MouseReading reading;
  };

  // A key code as GetKey returns it: codes 86h and up as extended keys
  // (character 0, scan code = code - 80h), others as plain characters.
  // What GetKey reads as this code from its own source: an extended key
  // from 86h up, a mouse action for 80h-85h, else a typed character (a
  // character typed with a mouse code's value is Plain).
  void Code(std::uint8_t code) {
    if (code >= 0x80 && code <= 0x85) {
      MouseCode(code);
      return;
    }
    events.push_back(code >= 0x86 ? Event{false, {0, static_cast<std::uint8_t>(code - 0x80)}, {}}
                                  : Event{false, {code, 0}, {}});
  }
  // The mouse action that GetKey reads as the mouse code (the pointer parked
  // at the centre, thresholds 1 row and 3 columns).
  void MouseCode(std::uint8_t code) {
    switch (code) {
      case 0x80:
        return Mouse(39, 11);  // up
      case 0x81:
        return Mouse(39, 15);  // down
      case 0x82:
        return Mouse(36, 12);  // left
      case 0x83:
        return Mouse(44, 12);  // right
      case 0x84:
        return Mouse(39, 12, 2);  // the right button
      default:
        return Mouse(39, 12, 1);  // the left button
    }
  }
  void Codes(std::initializer_list<std::uint8_t> codes) {
    for (std::uint8_t c : codes)
      Code(c);
  }
  // A plain character, whatever its code (Alt + keypad gives 80h-FFh so).
  void Plain(std::uint8_t character) { events.push_back(Event{false, {character, 0}, {}}); }
  void Text(std::string_view text) {
    for (char c : text)
      Code(static_cast<std::uint8_t>(c));
  }
  // The pointer moved to a 0-based cell, with buttons (1 left, 2 right).
  void Mouse(int col, int row, std::uint16_t buttons = 0) {
    events.push_back(Event{true, {}, {buttons, Pixel(col), Pixel(row)}});
  }

  // Takes a copy of the page each time an event is consumed (set page first).
  void Consumed() {
    if (page) snapshots.push_back(*page);
    if (on_event) on_event();
  }

  bool KeyAvailable() override {
    if (events.empty()) throw ScriptExhausted();
    return !events.front().mouse;
  }
  Keystroke ReadKeystroke() override {
    if (events.empty() || events.front().mouse) throw ScriptExhausted();
    const Keystroke k = events.front().key;
    events.pop_front();
    Consumed();
    return k;
  }

  bool VectorInstalled() override { return true; }
  std::uint16_t Reset() override { return 0xFFFF; }
  MouseReading ReadState() override {
    if (events.empty()) throw ScriptExhausted();
    if (!events.front().mouse) return centre;
    const MouseReading r = events.front().reading;
    events.pop_front();
    Consumed();
    return r;
  }

  std::deque<Event> events;
  const TextPage* page = nullptr;
  // The page as it was when each event was taken, in order.
  std::vector<TextPage> snapshots;
  // Called each time an event is taken (after the snapshot).
  std::function<void()> on_event;
  MouseReading centre{0, Pixel(39), Pixel(12)};

 private:
  static std::uint16_t Pixel(int cell) { return static_cast<std::uint16_t>(cell * 8 + 7); }
};

// The program driver's picker settings.
inline PickerSettings DriverSettings() {
  PickerSettings s = PickerDefaults(true);
  s.PickerLeft = 5;
  s.PickerTop = 8;
  s.PickerRows = 10;
  s.PickerBoxStyle = 1;
  s.FrameFg = 11;
  s.FrameBg = 1;
  s.KeyFg = 14;
  s.ListBg = 0;
  s.FileFg = 9;
  s.DirFg = 3;
  s.BarFg = 15;
  s.BarBg = 4;
  s.AllowEscape = 1;
  s.StartDetailed = 0;
  s.PickerColumns = 5;
  s.ShowHeader = 1;
  s.RestoreScreen = 1;
  s.AllowHelp = 1;
  s.AllowToggle = 0;
  s.AllowZoom = 0;
  s.AllowSort = 0;
  s.StartSortKey = 2;
  s.AllowDirChange = 1;
  s.ReturnDirectories = 0;
  s.AllowTypedName = 1;
  return s;
}

// The program driver's line editor settings (the colours keep their defaults).
inline EditSettings DriverEditSettings() {
  EditSettings e;
  e.EditFillChar = '.';
  e.EditEscAllowed = true;
  e.EditBeep = true;
  e.EditInsertDefault = true;
  e.EditCursorAtStart = false;
  e.EditRightJustify = false;
  e.EditClearOnFirstKey = true;
  return e;
}

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    adapter.vga_state_answer = 0x1C;  // a VGA: no retrace waits
    video.InitVideo();
    cursor.cursor = {4, 9, 6, 7};
    input.MousePresent = true;
    input.MouseRowThreshold = 1;
    input.MouseColThreshold = 3;
    FillPage(adapter.page, '\xB0', 0x08);
  }

  // Row text of the page, columns from..to (1-based).
  std::string Row(int row, int from = 1, int to = 80) {
    return RowText(adapter.page, row, from, to);
  }
  std::uint8_t Attr(int col, int row) { return CellAttr(adapter.page, col, row); }
  // Golden rows from..to (columns left..right) in the plain form of Plain().
  void ExpectRows(int from, int to, const std::vector<std::string>& expected) {
    ExpectRows(from, to, 1, 80, expected);
  }
  void ExpectRows(int from, int to, int left, int right, const std::vector<std::string>& expected);

  // Appends an entry as the reading would (Seq in order, counters kept).
  PickerEntry& Add(std::string_view name, std::string_view ext, std::uint32_t size = 0,
                   std::uint8_t attr = AttrArchive, DosDateTime time = {}) {
    PickerEntry& e = LinkAtTail(state, std::make_unique<PickerEntry>());
    e.Name = name;
    e.Ext = ext;
    e.Size = size;
    e.Attr = attr;
    e.Time = time;
    e.Seq = static_cast<std::int16_t>(state.EntryCount + 1);
    ++state.EntryCount;
    if (attr == AttrDirectory) ++state.DirCount;
    state.TotalBytes += size;
    return e;
  }
  // Entries F1 .. Fn with extension ZIP (names in display order).
  void AddNumbered(int n) {
    for (int i = 1; i <= n; ++i)
      Add("F" + std::to_string(i), "ZIP", static_cast<std::uint32_t>(i));
  }
  // The names of the list from the head.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const PickerEntry* e = state.ListHead.get(); e; e = e->Next.get()) {
      std::string n(e->Name.view());
      if (!e->Ext.empty()) n += "." + std::string(e->Ext.view());
      names.push_back(n);
    }
    return names;
  }

  FakeVideoAdapter adapter;
  Video video{adapter};
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
  ScriptedInput keys;
  ManualClock clock;
  KeyboardInput input{keys, keys, clock};
  RecordingSpeaker speaker;
  LineEditor editor{video, screen, input, speaker};
  FakeDosFileSystem files;
  BudgetMemory memory;
  // What the picker reads; a test changes them in place, between calls.
  PickerSettings settings = DriverSettings();
  EditSettings edit_settings;  // the defaults: overwrite mode, no clearing on the first key
  PickerServices services{video, screen, input,    editor,       speaker,
                          files, memory, settings, edit_settings};
  PickerState state;
};

}  // namespace quento::testing

namespace quento::testing {

// A row of the page with the line and block characters as plain ones, so
// that golden screens read in any editor: corners and junctions '+', lines
// '-' '=' '|' '!', the cut marker and Enter symbol '<' and '+', blocks '#',
// the light shade '.'.
inline std::string Plain(const std::string& cells) {
  std::string out;
  for (char ch : cells) {
    switch (static_cast<std::uint8_t>(ch)) {
      case 0xDA:
      case 0xBF:
      case 0xC0:
      case 0xD9:
      case 0xC3:
      case 0xB4:
      case 0xC9:
      case 0xBB:
      case 0xC8:
      case 0xBC:
      case 0xCC:
      case 0xB9:
      case 0xD6:
      case 0xB7:
      case 0xD3:
      case 0xBD:
      case 0xC7:
      case 0xB6:
      case 0xD5:
      case 0xB8:
      case 0xD4:
      case 0xBE:
      case 0xC6:
      case 0xB5:
        out += '+';
        break;
      case 0xC4:
        out += '-';
        break;
      case 0xCD:
        out += '=';
        break;
      case 0xB3:
        out += '|';
        break;
      case 0xBA:
        out += '!';
        break;
      case 0x11:
        out += '<';
        break;
      case 0xDB:
        out += '#';
        break;
      case 0xB0:
        out += '.';
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Rows from..to of the page, columns left..right, as plain text.
inline std::vector<std::string> PlainRows(const TextPage& page, int from, int to, int left = 1,
                                          int right = 80) {
  std::vector<std::string> rows;
  for (int r = from; r <= to; ++r)
    rows.push_back(Plain(RowText(page, r, left, right)));
  return rows;
}

inline void PrintRows(const std::vector<std::string>& rows) {
  for (const std::string& r : rows)
    std::printf("      \"%s\",\n", r.c_str());
}

inline void PickerTest::ExpectRows(int from, int to, int left, int right,
                                   const std::vector<std::string>& expected) {
  const std::vector<std::string> actual = PlainRows(adapter.page, from, to, left, right);
  EXPECT_EQ(actual, expected);
  if (actual != expected) PrintRows(actual);
}

}  // namespace quento::testing
