#include "listing/member_line.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/member_name.h"

namespace quento {
namespace {

TEST(IntToField, PadsInFrontAndNeverCuts) {
  EXPECT_EQ(IntToField(1234, 8), "    1234");
  EXPECT_EQ(IntToField(0, 8), "       0");
  EXPECT_EQ(IntToField(123456789, 8), "123456789");
  EXPECT_EQ(IntToField(-5, 3), " -5");
  EXPECT_EQ(IntToField(4294967295LL, 8), "4294967295");
}

TEST(DosDateAndTimeText, FieldsAsStored) {
  struct Case {
    DosDateTime stamp;
    std::string date, time;
  };
  const Case cases[] = {
      {DosDateTime::FromCalendar(1993, 3, 15, 14, 7, 0), "03/15/93", "14:07"},
      {DosDateTime::FromCalendar(1999, 12, 31, 0, 0, 58), "12/31/99", "00:00"},
      {DosDateTime::FromCalendar(2000, 1, 1, 12, 0, 0), "01/01/100", "12:00"},
      {DosDateTime::FromCalendar(2005, 6, 9, 9, 5, 0), "06/09/105", "09:05"},
      {DosDateTime::FromCalendar(2107, 12, 31, 23, 59, 58), "12/31/207", "23:59"},
      {DosDateTime(0), "00/00/80", "00:00"},
      // Out-of-range fields are shown as stored.
      {DosDateTime::FromParts(0x01FF, 0xFFFF), "15/31/80", "31:63"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosDateText(c.stamp), c.date) << c.stamp;
    EXPECT_EQ(DosTimeText(c.stamp), c.time) << c.stamp;
  }
}

TEST(MemberLine, WorkedExamples) {
  struct Case {
    std::string name;
    std::uint32_t uncompressed, compressed;
    std::uint16_t method;
    DosDateTime stamp;
    std::string line;
  };
  const Case cases[] = {
      {"README.TXT", 1234, 567, 8, DosDateTime::FromCalendar(1993, 3, 15, 14, 7, 0),
       "README.TXT       1234      567  46% Deflated  03/15/93 14:07"},
      {"EMPTY.DAT", 0, 0, 0, DosDateTime::FromCalendar(1993, 11, 30, 23, 59, 0),
       "EMPTY.DAT           0        0 100% Stored    11/30/93 23:59"},
      {"TINY.TXT", 5, 60, 6, DosDateTime::FromCalendar(1999, 12, 31, 0, 0, 0),
       "TINY.TXT            5       60 120% Imploded  12/31/99 00:00"},
      {"NEW.TXT", 10, 3, 8, DosDateTime::FromCalendar(2000, 1, 1, 12, 0, 0),
       "NEW.TXT            10        3  30% Deflated  01/01/100 12:00"},
      // An empty member shows 100 whatever its compressed size.
      {"E", 0, 77, 0, DosDateTime::FromCalendar(1993, 1, 2, 3, 4, 0),
       "E                   0       77 100% Stored    01/02/93 03:04"},
      // 1500 percent keeps its first three digits.
      {"GREW", 10, 150, 0, DosDateTime::FromCalendar(1993, 1, 2, 3, 4, 0),
       "GREW               10      150 150% Stored    01/02/93 03:04"},
      // Nine digits push the rest of the line one column right.
      {"BIG", 123456789, 1, 8, DosDateTime::FromCalendar(1993, 1, 2, 3, 4, 0),
       "BIG          123456789        1   0% Deflated  01/02/93 03:04"},
      // Sizes are unsigned: 3 GB shows as such.
      {"HUGE.ISO", 3000000000u, 2999999999u, 0, DosDateTime::FromCalendar(2005, 1, 2, 3, 4, 0),
       "HUGE.ISO     3000000000 2999999999 100% Stored    01/02/105 03:04"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberLine(CleanMemberName(c.name), c.uncompressed, c.compressed,
                         MethodText(c.method), c.stamp),
              c.line);
  }
  EXPECT_EQ(MemberLine(CleanMemberName("A"), 1, 1, MethodText(0),
                       DosDateTime::FromCalendar(1993, 1, 1, 0, 0, 0))
                .size(),
            60u);
  EXPECT_EQ(MemberLine(CleanMemberName("A"), 1, 1, MethodText(0),
                       DosDateTime::FromCalendar(2005, 1, 1, 0, 0, 0))
                .size(),
            61u);
}

}  // namespace
}  // namespace quento
