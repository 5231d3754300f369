// The host memory service: a large default budget, and a budget a test sets.

#include <gtest/gtest.h>

#include "host/terminal/host_memory.h"

namespace quento {
namespace {

TEST(HostMemory, TheDefaultBudgetHoldsAFullPickerList) {
  const auto memory = CreateHostMemory();
  // 32767 entries of 32 bytes and a screen copy of 25 x 160 bytes.
  EXPECT_GE(memory->LargestFreeBlock(), 32767u * 32u + 4000u);
  EXPECT_TRUE(memory->Allocate(4000));
  for (int i = 0; i < 32767; ++i)
    ASSERT_TRUE(memory->Allocate(32));
}

TEST(HostMemory, ASmallBudgetRunsOut) {
  HostMemory memory(100);
  EXPECT_EQ(memory.LargestFreeBlock(), 100u);
  EXPECT_TRUE(memory.Allocate(64));
  EXPECT_EQ(memory.LargestFreeBlock(), 36u);
  EXPECT_FALSE(memory.Allocate(37)) << "a request that does not fit takes nothing";
  EXPECT_EQ(memory.in_use(), 64u);
  EXPECT_TRUE(memory.Allocate(36));
  EXPECT_EQ(memory.LargestFreeBlock(), 0u);
  memory.Free(64);
  EXPECT_EQ(memory.LargestFreeBlock(), 64u);
  memory.Free(1000);
  EXPECT_EQ(memory.in_use(), 0u) << "giving back too much leaves nothing in use";
}

TEST(HostMemory, TheBudgetCanBeChangedBehindTheProgramsBack) {
  HostMemory memory;
  ASSERT_TRUE(memory.Allocate(50));
  memory.SetBudget(40);
  EXPECT_EQ(memory.LargestFreeBlock(), 0u);
  EXPECT_FALSE(memory.Allocate(1));
  memory.SetBudget(60);
  EXPECT_EQ(memory.LargestFreeBlock(), 10u);
  const auto created = CreateHostMemory(10);
  EXPECT_FALSE(created->Allocate(11));
  EXPECT_TRUE(created->Allocate(10));
}

}  // namespace
}  // namespace quento
