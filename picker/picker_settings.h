#pragma once
// The file picker's settings: program-wide bytes that a caller assigns before
// each PickFile call, set to their defaults by ResetPickerSettings. The five
// colour defaults depend on whether the display is a colour one.

#include <cstdint>

namespace quento {

class KeyboardInput;

// Window placement: 0 (or above 80) centres the window; 0 or a top above
// ScreenRows - 2 gives row 5; rows outside 1-23 give 8.
inline std::uint8_t PickerLeft = 0;
inline std::uint8_t PickerTop = 0;
inline std::uint8_t PickerRows = 0;
// DOS attribute bits of the search; only 0x37 count (0x10 subdirectories,
// 0x02 hidden and 0x04 system files).
inline std::uint8_t PickerAttrs = 0x31;
// 0-4 the line styles of DrawBox, 5-9 the same with a shadow, any other value
// the character of the whole frame.
inline std::uint8_t PickerBoxStyle = 1;

inline std::uint8_t FrameFg = 7;
inline std::uint8_t FrameBg = 1;
inline std::uint8_t KeyFg = 14;
inline std::uint8_t ListBg = 0;
inline std::uint8_t FileFg = 15;
inline std::uint8_t DirFg = 14;
inline std::uint8_t BarFg = 0;
inline std::uint8_t BarBg = 3;

inline std::uint8_t AllowEscape = 1;
inline std::uint8_t StartDetailed = 1;
// Entries per row in the name view; brought into 1-5 so the window fits 80 columns.
inline std::uint8_t PickerColumns = 5;
inline std::uint8_t ShowHeader = 1;
inline std::uint8_t RestoreScreen = 1;
inline std::uint8_t AllowHelp = 1;
inline std::uint8_t AllowToggle = 1;
inline std::uint8_t AllowZoom = 1;
inline std::uint8_t ZoomBottom = 25;
inline std::uint8_t AllowSort = 1;
// 1 DOS order, 2 name, 3 extension, 4 size, 5 time.
inline std::uint8_t StartSortKey = 1;
// 1: ascending; any other value: descending.
inline std::uint8_t StartForward = 1;
inline std::uint8_t AllowDirChange = 1;
inline std::uint8_t ReturnDirectories = 0;
inline std::uint8_t AllowTypedName = 1;

// Set when an allocation the picker needs cannot be made; cleared only when
// PickFile begins.
inline bool PickerOutOfMemory = false;

// Every setting above to its default (the colours by the kind of display).
void ResetPickerSettings(bool colour_display);

// The picker's start-up, run once after the video layer has decided the kind
// of display and after the keyboard and mouse start-up: ResetPickerSettings,
// then a horizontal mouse threshold of 3 cells for the whole program.
void PickerStartUp(bool colour_display, KeyboardInput& input);

// PickerColumns brought into 1-5: five 14-column entries and the frame fill
// 71 columns, and a sixth would not fit 80.
[[nodiscard]] std::uint8_t EffectivePickerColumns();

}  // namespace quento
