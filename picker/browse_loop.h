#pragma once
// The picker's command loop and its help box.
//
// BrowseLoop reads one code at a time from GetKey (letters upper-cased),
// moves the bar and the page, switches views, zooms, reverses and re-sorts,
// changes directory, takes typed names, and ends when an entry is chosen, a
// name is accepted or the user cancels. While the list is empty it asks for a
// name instead (NoFilesPrompt).
//
// On return ResultPath holds the outcome (a path, a directory without its
// trailing backslash, a typed name, or empty) and code is 1 after a cancel,
// 3 when nothing was entered at the no-files prompt, and untouched otherwise.
// Enter on an entry whose path would not fit 80 characters whole (and so
// would name another file or directory) sounds the 800 Hz tone instead.

#include <cstdint>

#include "picker/picker_state.h"

namespace quento {

void BrowseLoop(PickerServices& services, PickerState& state, std::int16_t& code);

// F1: a box with the directory keys (when AllowDirChange) that any key
// closes; nothing when the screen copy cannot be had.
void ShowHelp(PickerServices& services, PickerState& state);

}  // namespace quento
