#pragma once
// The memory service: the largest free block, and the accounting of what the
// program takes from it. The objects themselves live on the C++ heap; the
// service only says whether a request of that size may be made.

#include <cstddef>

namespace quento {

class Memory {
 public:
  virtual ~Memory() = default;
  // Bytes in the largest block that can be had now.
  [[nodiscard]] virtual std::size_t LargestFreeBlock() = 0;
  // Takes bytes from the pool; false (nothing taken) when they do not fit.
  [[nodiscard]] virtual bool Allocate(std::size_t bytes) = 0;
  // Gives back bytes taken by Allocate.
  virtual void Free(std::size_t bytes) = 0;
};

}  // namespace quento
