/*
 * Checks the text of one member line in the list: padded numbers, date and time fields, the
 * percentage, and the whole line with its columns. Most tests run tables of inputs against texts
 * written out in full. The percentage is instead compared with a second computation, over edge
 * cases and a repeatable pseudo-random series. The in-place builder is compared with MemberLine,
 * and both with a plain string joined from the same fields and cut. The tests share no state.
 */
#include "listing/member_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "listing/member_name.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

// The width is a minimum: 1234 gets four spaces in front, while the nine digits of 123456789 come
// back whole. A minus sign takes one of the columns, so -5 in 3 has one space. The last value
// needs more than 32 signed bits and must not turn negative.
TEST(IntToField, PadsInFrontAndNeverCuts) {
  EXPECT_EQ(IntToField(1234, 8), "    1234");
  EXPECT_EQ(IntToField(0, 8), "       0");
  EXPECT_EQ(IntToField(123456789, 8), "123456789");
  EXPECT_EQ(IntToField(-5, 3), " -5");
  EXPECT_EQ(IntToField(4294967295LL, 8), "4294967295");
}

// The year is shown as years since 1900 and is not cut to two digits, so 2000 gives 100 and 2107
// gives 207. Seconds have no column: 00:00:58 shows as 00:00.
TEST(DosDateAndTimeText, FieldsAsStored) {
  struct Case {
    DosDateTime stamp;
    std::string date, time;
  };
  // In the last case the date word 0x01FF splits into year 0 (1980), month 15 and day 31, and the
  // time word 0xFFFF into hour 31 and minute 63. Nothing is clamped or rejected, and the zero
  // stamp likewise shows month 0 and day 0.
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
  // 567 of 1234 is 45.9 percent and shows as 46. In the HUGE.ISO case both sizes have ten digits,
  // so the date stands four columns further right than usual, and 99.99999997 percent rounds up to
  // 100.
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
  // Twelve for the name, 8 for each size, 4 for the percentage with its sign, 9 for the method, 8
  // for the date, 5 for the time and six single spaces make 60.
  EXPECT_EQ(MemberLine(CleanMemberName("A"), 1, 1, MethodText(0),
                       DosDateTime::FromCalendar(1993, 1, 1, 0, 0, 0))
                .size(),
            60u);
  // From 2000 on the year has three digits (2005 is 105), which makes the line one character
  // longer.
  EXPECT_EQ(MemberLine(CleanMemberName("A"), 1, 1, MethodText(0),
                       DosDateTime::FromCalendar(2005, 1, 1, 0, 0, 0))
                .size(),
            61u);
}

// The percentage against its definition: RealToText(compressed /
// uncompressed x 100, 0), right-aligned in 3 and cut to 3; halves round
// away from zero.
TEST(MemberLine, PercentagesAsRealToTextRoundsThem) {
  // Rounding comes before the cut: 19999 of 2000 is 999.95 percent, which becomes 1000 and then
  // "100", not "999". One of 8 is 12.5 and gives " 13". A size of zero is answered before the
  // division. The result is a std::string because the view would end with the padded temporary.
  const auto expected = [](std::uint64_t u, std::uint64_t c) {
    if (u == 0) return std::string("100");
    const Text digits = RealToText(static_cast<double>(c) / static_cast<double>(u) * 100, 0);
    return std::string(PadLeft(digits.view().substr(0, 3), 3, ' ').view());
  };
  // (uncompressed, compressed): halves, the edges of three digits, huge values.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
      {200, 1},
      {8, 1},
      {2000, 1},
      {400, 2},
      {16, 3},
      {3, 1},
      {3, 2},
      {7, 5},
      {1, 0},
      {1, 1},
      {1, 10},
      {1, 1000},
      {1, 123456789},
      {3, 0xFFFFFFFFull},
      {0, 5},
      {2000, 19999},
      {20000, 199999},
      {2, 19},
      {200, 1999},
      {1, 9},
      {1, 99},
      {1000000007, 999999999},
      {1, 0xFFFFFFFFFFFFFFFFull},
      {0xFFFFFFFFFFFFFFFFull, 1},
  };
  // The fixed seed gives the same 20000 pairs on each run, so a failure can be repeated. The + 1
  // keeps u from being zero, and with it the divisor for c. Every third c may reach nearly 20
  // times u, which brings in percentages of four digits.
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t u = (seed >> 33) % (i % 2 ? 1000 : 0xFFFFFFFFull) + 1;
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t c = (seed >> 33) % (i % 3 ? 3 * u : 20 * u);
    cases.emplace_back(u, c);
  }
  for (const auto& [u, c] : cases) {
    const Text line = MemberLine("A.TXT       ", u, c, "Stored   ", DosDateTime(0));
    // Large sizes move the percentage to the right, so it is found by its sign and not by a fixed
    // column. The name and method passed here hold no '%'. Without the check for npos, the substr
    // below would throw.
    const std::size_t percent = line.view().find('%');
    ASSERT_NE(percent, std::string_view::npos);
    EXPECT_EQ(line.view().substr(percent - 3, 3), expected(u, c)) << u << " " << c;
  }
}

// Built in place, the line is MemberLine's; fields too wide for a line are
// cut at 255 characters as a text would be.
TEST(MemberLine, BuiltInPlaceAsMemberLineAndCutAt255) {
  struct Case {
    std::string name, method;
  };
  const Case cases[] = {{"README.TXT  ", "Deflated "},
                        {"", ""},
                        {std::string(200, 'N'), "Stored   "},
                        {std::string(255, 'N'), std::string(255, 'M')},
                        {std::string(180, 'N'), std::string(20, 'M')}};
  for (const Case& c : cases) {
    // The buffer is read only up to the returned length, so the comparison needs no terminating
    // zero.
    std::array<char, MaxListLine> out{};
    const std::size_t length =
        FormatMemberLine(out, c.name, 123456789012ull, 7, c.method, DosDateTime(0xFFFFFFFF));
    const Text line = MemberLine(c.name, 123456789012ull, 7, c.method, DosDateTime(0xFFFFFFFF));
    EXPECT_EQ(std::string_view(out.data(), length), line.view()) << c.name.size();
    // The fixed middle and end make 44 characters. With a name of 200 and a method of 9 the line
    // has 253 and stays whole; with a name of 255 nothing but the name is left.
    std::string whole = c.name + " 123456789012        7   0% " + c.method + " 15/31/207 31:63";
    EXPECT_EQ(line.view(), whole.substr(0, 255)) << c.name.size();
  }
}

}  // namespace
}  // namespace quento
