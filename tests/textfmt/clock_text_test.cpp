/*
 * Checks the wording of TimeText and DateText against fixed times and dates, with no clock
 * involved.
 */
#include "textfmt/clock_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quento {
namespace {

// Sets the time of day only, which is all the TimeText cases vary.
LocalTime At(int hour, int minute, int second) {
  LocalTime t;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

TEST(TimeText, EveryKindOfHour) {
  struct Case {
    int h, m, s;
    std::string expected;
  };
  // Midnight is written as hour 24 with a.m., and noon as 12 with p.m. From 13 on, 12 is taken off
  // and the hour is padded to two places, so 13 gives " 1" while 1 in the morning stays "1".
  const Case cases[] = {
      {0, 0, 0, "24:00:00 a.m."},    {0, 5, 9, "24:05:09 a.m."},  {1, 2, 3, "1:02:03 a.m."},
      {9, 30, 0, "9:30:00 a.m."},    {11, 0, 0, "11:00:00 a.m."}, {12, 0, 0, "12:00:00 p.m."},
      {12, 59, 59, "12:59:59 p.m."}, {13, 2, 3, " 1:02:03 p.m."}, {22, 10, 5, "10:10:05 p.m."},
      {23, 59, 59, "11:59:59 p.m."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(At(c.h, c.m, c.s)), c.expected) << c.h << ":" << c.m << ":" << c.s;
  }
}

TEST(DateText, DayAndMonthNames) {
  LocalTime t;
  t.year = 1993;
  t.month = 1;
  t.day = 4;
  t.day_of_week = 1;
  EXPECT_EQ(DateText(t), "Monday January 4, 1993");
  // The fields run year, month, day, day of the week, then the time; weekdays count from 0 for
  // Sunday, so 3 is Wednesday.
  t = {1998, 9, 30, 3, 0, 0, 0, 0};
  EXPECT_EQ(DateText(t), "Wednesday September 30, 1998");
  t = {2026, 12, 1, 2, 0, 0, 0, 0};
  EXPECT_EQ(DateText(t), "Tuesday December 1, 2026");
  t = {2004, 2, 29, 0, 13, 2, 3, 0};
  EXPECT_EQ(DateText(t), "Sunday February 29, 2004");
}

}  // namespace
}  // namespace quento
