#pragma once
// The picker's command loop and its help box.
//
// BrowseLoop reads one code at a time from GetKey (letters upper-cased),
// moves the bar and the page, switches views, zooms, reverses and re-sorts,
// changes directory, takes typed names, and ends when an entry is chosen, a
// name is accepted or the user cancels. While the list is empty it asks for a
// name instead (NoFilesPrompt).
//
// The codes 80h-85h are mouse actions only when they came from the mouse
// (LastKeyExtended); typed on the keyboard they are letters (ä, â, é, ...)
// and open the name box like any other.
//
// Returns Cancelled after a cancel, NothingTyped when nothing was entered at
// the no-files prompt, Chosen otherwise, with ResultPath holding the outcome
// (a path, a directory without its trailing backslash, or a typed name).
// Enter on an entry whose path would not fit 255 characters whole (and so
// would name another file or directory) sounds the 800 Hz tone instead.

#include "picker/pick_result.h"
#include "picker/picker_state.h"

namespace quento {

[[nodiscard]] PickCode BrowseLoop(PickerServices& services, PickerState& state);

// F1: a box with the directory keys (when AllowDirChange) that any key
// closes; nothing when the screen copy cannot be had.
void ShowHelp(PickerServices& services, PickerState& state);

}  // namespace quento
