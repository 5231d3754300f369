#include "base/counted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quento {
namespace {

TEST(CountedText, EveryWayInCutsAtTheCapacity) {
  CountedText<4> t = "ABCDEF";
  EXPECT_EQ(t, "ABCD");
  t = CountedText<8>("12345678");
  EXPECT_EQ(t, "1234");
  t = "AB";
  t += "CDE";
  EXPECT_EQ(t, "ABCD");
  t.push_back('X');
  t.append(3, '-');
  EXPECT_EQ(t, "ABCD");
  EXPECT_TRUE(t.full());
}

TEST(CountedText, BackAndPopBack) {
  CountedText<3> t = "AZ";
  EXPECT_EQ(t.back(), 'Z');
  t.pop_back();
  t.pop_back();
  t.pop_back();
  EXPECT_TRUE(t.empty());
}

#ifndef NDEBUG
TEST(CountedTextDeathTest, BackOfAnEmptyTextIsRefused) {
  const CountedText<3> empty;
  EXPECT_DEATH((void)empty.back(), "back\\(\\) of an empty counted text");
}
#endif

}  // namespace
}  // namespace quento
