#pragma once
// The file picker's entry: PickFile.
//
// Usage. The program hands PickFile its settings (picker/picker_settings.h)
// and the line editor's, for the name boxes, with the services:
//
//   PickerSettings settings = PickerDefaults(video.ColourDisplay);
//   settings.PickerLeft = 5;
//   PickerServices services{video, screen, input,    editor,       speaker,
//                           files, memory, settings, edit_settings};
//   const PickResult picked = PickFile(services, "*.zip");
//   if (picked.code == PickCode::Chosen) Use(picked.path);
//
// The mask may carry a drive and a directory ("*.zip", 'C:\DATA\', 'A:*.ZIP',
// 'C:\DATA\*.ZIP'). PickFile owns the screen and the keyboard until the user
// chooses or cancels, then gives back the screen (with RestoreScreen), the
// cursor and every byte it took, and never changes the current directory.

#include <cstdint>
#include <string_view>

#include "picker/pick_result.h"
#include "picker/picker_state.h"

namespace quento {

// The start of one call: the screen copy (PickerOutOfMemory when it cannot be
// had; nothing else is done then), the cursor saved, the cursor hidden.
void PickerStart(PickerServices& services, PickerState& state);

// The end of one call after a successful start: the screen (with
// RestoreScreen) and the cursor put back, the list and the copy released.
void PickerFinish(PickerServices& services, PickerState& state);

// One whole picker call over the given services.
[[nodiscard]] PickResult PickFile(PickerServices& services, std::string_view mask);

}  // namespace quento
