#pragma once
// The picker's window: its geometry from the settings, the frame with its
// optional shadow and header separator, the title line and the header.
//
// With the program driver's settings (left 5, top 8, 10 rows, 5 columns,
// header on) on a 25-row screen the window spans columns 5-76 and rows 8-23,
// the separator is on row 12 and the list rows are 13-22.

#include "picker/picker_state.h"

namespace quento {

// Key names of the header and the help box, and the Enter symbol (0x11 0xD9).
inline constexpr std::string_view KeyNameF1 = "F1";
inline constexpr std::string_view KeyNameSpace = "Space";
inline constexpr std::string_view KeyNameAltC = "Alt-C";
inline constexpr std::string_view KeyNameAltB = "Alt-B";
inline constexpr std::string_view EnterSymbol = "\x11\xD9";
inline constexpr char TitleCutMarker = '\x11';

// Window geometry from the settings. Settings that do not fit are brought
// into range: PickerColumns to 1-5 (so the window is at most 71 columns
// wide), and a window that the push-up from the bottom would move above row 1
// starts on row 1 with fewer list rows.
void ComputeLayout(PickerServices& services, PickerState& state);

// Clears the window, draws the frame (with the shadow of styles 5-9) and the
// separator under the header.
void DrawWindowFrame(PickerServices& services, PickerState& state);

// CurrentDir + SearchMask on the title row, its start replaced by the cut
// marker when it is longer than the window.
void DrawTitleLine(PickerServices& services, PickerState& state);

// The key hints and counts above the list, and the title line.
void DrawHeader(PickerServices& services, PickerState& state);

}  // namespace quento
