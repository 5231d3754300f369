#pragma once
// Whole-screen copies taken before a box is drawn over the picker (and the
// picker's own copy of the screen it found): ScreenRows x 80 cells, counted
// as ScreenRows x 160 bytes against the memory service.

#include <cstdint>
#include <vector>

#include "picker/picker_state.h"

namespace quento::detail {

// The bytes a whole-screen copy takes.
[[nodiscard]] std::size_t ScreenCopyBytes(PickerServices& services);

// Copies the whole screen into buffer. False, with nothing taken and the
// buffer empty, when the memory service cannot give ScreenCopyBytes.
[[nodiscard]] bool TakeScreenCopy(PickerServices& services, std::vector<std::uint16_t>& buffer);

// Puts the copy back on the screen (the buffer stays).
void PutScreenCopy(PickerServices& services, const std::vector<std::uint16_t>& buffer);

// Gives the copy's bytes back; the buffer becomes empty. Nothing for an empty one.
void ReleaseScreenCopy(PickerServices& services, std::vector<std::uint16_t>& buffer);

}  // namespace quento::detail
