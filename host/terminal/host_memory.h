#pragma once
// The host's memory service: a pool with a budget. The objects themselves
// live on the C++ heap; the pool only keeps account of what the program asked
// for, so that the program's out-of-memory paths work as they were written.
// The default budget is large (the host's free memory is, for all the program
// asks); the picker's own signed 16-bit counters still bound its entry list.

#include <cstddef>
#include <memory>

#include "platform/memory.h"

namespace quento {

inline constexpr std::size_t kHostMemoryBudget = std::size_t{1} << 30;  // 1 GiB

class HostMemory final : public Memory {
 public:
  explicit HostMemory(std::size_t budget = kHostMemoryBudget) : budget_(budget) {}

  std::size_t LargestFreeBlock() override;
  bool Allocate(std::size_t bytes) override;
  // Giving back more than is in use leaves nothing in use.
  void Free(std::size_t bytes) override;

  // A new budget; what is in use stays in use (and may exceed it).
  void SetBudget(std::size_t budget) { budget_ = budget; }
  [[nodiscard]] std::size_t budget() const { return budget_; }
  [[nodiscard]] std::size_t in_use() const { return in_use_; }

 private:
  std::size_t budget_;
  std::size_t in_use_ = 0;
};

[[nodiscard]] std::unique_ptr<Memory> CreateHostMemory(std::size_t budget = kHostMemoryBudget);

}  // namespace quento
