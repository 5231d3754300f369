// Whole runs of screen cells to and from the caller's buffer.
//
// Each cell goes through Video::ReadCell / Video::WriteCell, which wait for
// a retrace around the one access while SnowCheck is set and copy straight
// through otherwise. Reading: wait, read the cell, enable interrupts, and only
// then store it into the buffer. Writing: fetch the cell from the buffer
// first, then wait and write it.

#include <algorithm>

#include "screen/screen_control.h"

namespace quento {

void ScreenControl::CopyFromScreen(std::int32_t first, std::span<std::uint16_t> destination,
                                   std::uint16_t count) {
  // Never more cells than the buffer holds.
  const std::size_t n = std::min<std::size_t>(count, destination.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t cell = video_.ReadCell(first + static_cast<std::int32_t>(i));
    destination[i] = cell;
  }
}

void ScreenControl::CopyToScreen(std::span<const std::uint16_t> source, std::int32_t first,
                                 std::uint16_t count) {
  const std::size_t n = std::min<std::size_t>(count, source.size());
  if (n == 0) return;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t cell = source[i];
    video_.WriteCell(first + static_cast<std::int32_t>(i), cell);
  }
  video_.PageWritten();
}

}  // namespace quento
