#include "host/terminal/host_memory.h"

namespace quento {

std::size_t HostMemory::LargestFreeBlock() {
  return in_use_ < budget_ ? budget_ - in_use_ : 0;
}

bool HostMemory::Allocate(std::size_t bytes) {
  if (bytes > LargestFreeBlock()) return false;
  in_use_ += bytes;
  return true;
}

void HostMemory::Free(std::size_t bytes) {
  in_use_ = bytes > in_use_ ? 0 : in_use_ - bytes;
}

std::unique_ptr<Memory> CreateHostMemory(std::size_t budget) {
  return std::make_unique<HostMemory>(budget);
}

}  // namespace quento
