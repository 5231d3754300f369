#pragma once
// The file picker's entry: PickFile.
//
// Usage. The program builds the services once and calls PickFile per cycle,
// after assigning the settings of picker/picker_settings.h:
//
//   PickerServices services{video, screen, input, editor, speaker, files, memory};
//   FilePicker picker(services);
//   std::int16_t code = 0;
//   PickerPath path = picker.PickFile("*.zip", code);
//
// The mask may carry a drive and a directory ("*.zip", 'C:\DATA\', 'A:*.ZIP',
// 'C:\DATA\*.ZIP'). PickFile owns the screen and the keyboard until the user
// chooses or cancels, then gives back the screen (with RestoreScreen), the
// cursor and every byte it took, and never changes the current directory.
// Codes: 0 chosen (the path), 1 cancelled, 2 out of memory, 3 nothing typed
// at the no-files prompt, 99 start directory unreadable; every code but 0
// comes with the empty text.

#include <cstdint>
#include <string_view>

#include "picker/picker_state.h"

namespace quento {

inline constexpr std::int16_t PickChosen = 0;
inline constexpr std::int16_t PickCancelled = 1;
inline constexpr std::int16_t PickOutOfMemory = 2;
inline constexpr std::int16_t PickNothingTyped = 3;
inline constexpr std::int16_t PickNoStartDir = 99;

// The start of one call: the screen copy (PickerOutOfMemory when it cannot be
// had; nothing else is done then), the cursor saved, the cursor hidden.
void PickerStart(PickerServices& services, PickerState& state);

// The end of one call after a successful start: the screen (with
// RestoreScreen) and the cursor put back, the list and the copy released.
void PickerFinish(PickerServices& services, PickerState& state);

// One whole picker call over the given services.
[[nodiscard]] PickerPath PickFile(PickerServices& services, std::string_view mask,
                                  std::int16_t& code);

class FilePicker {
 public:
  explicit FilePicker(const PickerServices& services) : services_(services) {}

  [[nodiscard]] PickerPath PickFile(std::string_view mask, std::int16_t& code) {
    return quento::PickFile(services_, mask, code);
  }

 private:
  PickerServices services_;
};

}  // namespace quento
