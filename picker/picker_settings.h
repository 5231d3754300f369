#pragma once
// The file picker's settings: one value of bytes that the caller builds from
// the defaults (PickerDefaults, or ResetPickerSettings) and hands to
// PickFile, which every picker operation reads through its services. The
// five colour defaults depend on whether the display is a colour one.

#include <cstdint>

#include "platform/text_screen.h"

namespace quento {

class KeyboardInput;

// Every setting of the picker. Build a value from PickerDefaults: the zeros
// below are not the defaults.
struct PickerSettings {
  // Window placement: 0 (or above 80) centres the window; 0 or a top above
  // ScreenRows - 2 gives row 5; rows outside 1-23 give 8.
  std::uint8_t PickerLeft = 0;
  std::uint8_t PickerTop = 0;
  std::uint8_t PickerRows = 0;
  // DOS attribute bits of the search; only 0x37 count (0x10 subdirectories,
  // 0x02 hidden and 0x04 system files).
  std::uint8_t PickerAttrs = 0;
  // 0-4 the line styles of DrawBox, 5-9 the same with a shadow, any other
  // value the character of the whole frame.
  std::uint8_t PickerBoxStyle = 0;
  std::uint8_t FrameFg = 0;
  std::uint8_t FrameBg = 0;
  std::uint8_t KeyFg = 0;
  std::uint8_t ListBg = 0;
  std::uint8_t FileFg = 0;
  std::uint8_t DirFg = 0;
  std::uint8_t BarFg = 0;
  std::uint8_t BarBg = 0;
  std::uint8_t AllowEscape = 0;
  std::uint8_t StartDetailed = 0;
  // Entries per row in the name view; brought into 1-5 so the window fits 80
  // columns.
  std::uint8_t PickerColumns = 0;
  std::uint8_t ShowHeader = 0;
  std::uint8_t RestoreScreen = 0;
  std::uint8_t AllowHelp = 0;
  std::uint8_t AllowToggle = 0;
  std::uint8_t AllowZoom = 0;
  std::uint8_t ZoomBottom = 0;
  std::uint8_t AllowSort = 0;
  // 1 DOS order, 2 name, 3 extension, 4 size, 5 time.
  std::uint8_t StartSortKey = 0;
  // 1: ascending; any other value: descending.
  std::uint8_t StartForward = 0;
  std::uint8_t AllowDirChange = 0;
  std::uint8_t ReturnDirectories = 0;
  std::uint8_t AllowTypedName = 0;

  friend constexpr bool operator==(const PickerSettings&, const PickerSettings&) = default;
};

// The defaults, in one table. Five colours depend on the kind of display:
// colour first, monochrome second.
[[nodiscard]] constexpr PickerSettings PickerDefaults(bool colour_display) {
  return {
      .PickerLeft = 0,
      .PickerTop = 0,
      .PickerRows = 0,
      .PickerAttrs = 0x31,
      .PickerBoxStyle = 1,
      .FrameFg = colour_display ? PcColour::LightGrey : PcColour::White,
      .FrameBg = colour_display ? PcColour::Blue : PcColour::Black,
      .KeyFg = colour_display ? PcColour::Yellow : PcColour::White,
      .ListBg = PcColour::Black,
      .FileFg = PcColour::White,
      .DirFg = colour_display ? PcColour::Yellow : PcColour::LightGrey,
      .BarFg = PcColour::Black,
      .BarBg = colour_display ? PcColour::Cyan : PcColour::LightGrey,
      .AllowEscape = 1,
      .StartDetailed = 1,
      .PickerColumns = 5,
      .ShowHeader = 1,
      .RestoreScreen = 1,
      .AllowHelp = 1,
      .AllowToggle = 1,
      .AllowZoom = 1,
      .ZoomBottom = StandardScreenRows,
      .AllowSort = 1,
      .StartSortKey = 1,
      .StartForward = 1,
      .AllowDirChange = 1,
      .ReturnDirectories = 0,
      .AllowTypedName = 1,
  };
}

// Every setting to its default (the colours by the kind of display).
void ResetPickerSettings(PickerSettings& settings, bool colour_display);

// The picker's start-up, run once after the video layer has decided the kind
// of display and after the keyboard and mouse start-up: ResetPickerSettings,
// then a horizontal mouse threshold of 3 cells for the whole program.
void PickerStartUp(PickerSettings& settings, bool colour_display, KeyboardInput& input);

// PickerColumns brought into 1-5: five 14-column entries and the frame fill
// 71 columns, and a sixth would not fit 80.
[[nodiscard]] std::uint8_t EffectivePickerColumns(const PickerSettings& settings);

}  // namespace quento
