/*
 * Saves and restores the whole screen, with its bytes booked at the memory service. An empty
 * buffer means that no copy is held, so restoring and releasing then do nothing.
 */
#include "picker/detail/screen_copy.h"

#include "platform/memory.h"
#include "screen/screen_control.h"

namespace quento::detail {
namespace {

std::uint16_t ScreenCells(PickerServices& services) {
  return static_cast<std::uint16_t>(services.screen.ScreenRows() * ScreenColumns);
}

}  // namespace

std::size_t ScreenCopyBytes(PickerServices& services) {
  return services.screen.ScreenRows() * ScreenRowBytes;
}

bool TakeScreenCopy(PickerServices& services, std::vector<std::uint16_t>& buffer) {
  // Clearing returns no bytes to the memory service, so a copy still held has to be released
  // before this call.
  buffer.clear();
  const std::size_t bytes = ScreenCopyBytes(services);
  if (services.memory.LargestFreeBlock() < bytes || !services.memory.Allocate(bytes)) {
    return false;
  }
  const std::uint16_t cells = ScreenCells(services);
  buffer.assign(cells, 0);
  services.screen.CopyFromScreen(0, buffer, cells);
  return true;
}

void PutScreenCopy(PickerServices& services, const std::vector<std::uint16_t>& buffer) {
  if (buffer.empty()) return;
  const auto cells = static_cast<std::uint16_t>(buffer.size());
  services.screen.CopyToScreen(buffer, 0, cells);
}

void ReleaseScreenCopy(PickerServices& services, std::vector<std::uint16_t>& buffer) {
  if (buffer.empty()) return;
  // The size comes from the buffer, at two bytes a cell, so it must be read before the clear: 2000
  // cells give back 4000 bytes.
  services.memory.Free(buffer.size() * 2);
  buffer.clear();
  buffer.shrink_to_fit();
}

}  // namespace quento::detail
