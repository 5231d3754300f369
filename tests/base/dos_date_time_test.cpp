#include "base/dos_date_time.h"

#include <gtest/gtest.h>

namespace quento {
namespace {

TEST(DosDateTime, FieldsOfAPackedValue) {
  // 1993-03-15 14:07:22: date (13 << 9) | (3 << 5) | 15, time (14 << 11) | (7 << 5) | 11.
  const DosDateTime t = DosDateTime::FromParts(0x1A6F, 0x70EB);
  EXPECT_EQ(t.year(), 1993u);
  EXPECT_EQ(t.month(), 3u);
  EXPECT_EQ(t.day(), 15u);
  EXPECT_EQ(t.hour(), 14u);
  EXPECT_EQ(t.minute(), 7u);
  EXPECT_EQ(t.second(), 22u);
  EXPECT_EQ(t.packed(), 0x1A6F70EBu);
}

TEST(DosDateTime, SweepRoundTripsEveryField) {
  for (unsigned year = 1980; year <= 2107; year += 7) {
    for (unsigned month = 0; month <= 15; ++month) {
      for (unsigned day = 0; day <= 31; day += 3) {
        for (unsigned hour = 0; hour <= 31; hour += 5) {
          for (unsigned minute = 0; minute <= 63; minute += 9) {
            for (unsigned second = 0; second <= 62; second += 14) {
              const auto t = DosDateTime::FromCalendar(year, month, day, hour, minute, second);
              ASSERT_EQ(t.year(), year);
              ASSERT_EQ(t.month(), month);
              ASSERT_EQ(t.day(), day);
              ASSERT_EQ(t.hour(), hour);
              ASSERT_EQ(t.minute(), minute);
              ASSERT_EQ(t.second(), second);
              ASSERT_EQ(DosDateTime(t.packed()), t);
              ASSERT_EQ(DosDateTime::FromParts(t.date(), t.time()), t);
            }
          }
        }
      }
    }
  }
}

TEST(DosDateTime, ZeroIsTheFirstOf1980AsStored) {
  const DosDateTime t;
  EXPECT_EQ(t.year(), 1980u);
  EXPECT_EQ(t.month(), 0u);
  EXPECT_EQ(t.day(), 0u);
}

}  // namespace
}  // namespace quento
