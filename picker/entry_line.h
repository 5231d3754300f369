#pragma once
// The text of one entry as the list shows it: 12 characters in the name view,
// 51 in the detail view (name, size or <DIR>, date, time, attributes).
//
//   'BACKUP.ZIP    123456    Mar 05,1993     2:07p     A'
//   '..             <DIR>    Jan 09,1992     0:05a      '

#include <cstdint>

#include "picker/picker_state.h"

namespace quento {

// True when the attribute has the directory bit 0x10.
[[nodiscard]] constexpr bool IsDirectory(std::uint8_t attr) {
  return (attr & 0x10) == 0x10;
}

// Four characters "RHSA", each a blank unless its bit (0x01, 0x02, 0x04,
// 0x20) is set.
[[nodiscard]] CountedText<4> AttrText(std::uint8_t attr);

// The entry in the current view of the state (DetailView). A month outside
// 1-12 writes no month name, so such a line is four characters shorter.
[[nodiscard]] PickerLine EntryLine(const PickerState& state, const PickerEntry& entry);

}  // namespace quento
