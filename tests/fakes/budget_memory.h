#pragma once
// A memory service with a budget that a test sets: it counts what is taken
// and given back, and can refuse the Nth request to Allocate even when the
// bytes would fit (a pool that the test empties behind the program's back).

#include <cstddef>
#include <limits>

#include "platform/memory.h"

namespace quento {

class BudgetMemory : public Memory {
 public:
  BudgetMemory() = default;
  explicit BudgetMemory(std::size_t budget_bytes) : budget(budget_bytes) {}

  std::size_t LargestFreeBlock() override {
    ++largest_block_queries;
    return in_use < budget ? budget - in_use : 0;
  }

  bool Allocate(std::size_t bytes) override {
    ++requests;
    if (requests == fail_at_request) return false;
    if (bytes > LargestFreeBlockQuiet()) return false;
    in_use += bytes;
    ++allocations;
    allocated_bytes += bytes;
    return true;
  }

  void Free(std::size_t bytes) override {
    ++frees;
    freed_bytes += bytes;
    // Giving back more than was taken is a fault of the caller; the counters
    // show it (freed_bytes > allocated_bytes) instead of wrapping in_use.
    in_use = bytes > in_use ? 0 : in_use - bytes;
  }

  // Everything taken has been given back.
  [[nodiscard]] bool Balanced() const { return allocated_bytes == freed_bytes && in_use == 0; }

  // Bytes the pool holds in all; the test may change it at any time.
  std::size_t budget = std::numeric_limits<std::size_t>::max() / 2;
  // The request to Allocate (1 for the first) that is refused; 0: none.
  int fail_at_request = 0;

  std::size_t in_use = 0;
  int requests = 0;
  int allocations = 0;
  int frees = 0;
  int largest_block_queries = 0;
  std::size_t allocated_bytes = 0;
  std::size_t freed_bytes = 0;

 private:
  [[nodiscard]] std::size_t LargestFreeBlockQuiet() const {
    return in_use < budget ? budget - in_use : 0;
  }
};

}  // namespace quento
