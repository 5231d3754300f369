#pragma once
// The picker's one sound: the 800 Hz tone of 200 ms with which it refuses an
// answer (a directory or mask that gives no entries, a path that would not
// fit whole) and goes on as before.

#include "picker/picker_state.h"
#include "platform/speaker.h"

namespace quento::detail {

inline void RefusalTone(PickerServices& services) {
  services.speaker.Tone(800, 200);
}

}  // namespace quento::detail
