/*
 * Checks the text of one row in the picker's list, in the detailed layout and in the layout of
 * names alone, and the attribute column by itself. A test sets state.DetailView first, because the
 * helper Line formats its entry under the shared state. Whole strings are compared, so a shift of
 * a single column fails.
 */
#include "picker/entry_line.h"

#include <gtest/gtest.h>

#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class EntryLineTest : public PickerTest {
 protected:
  std::string Line(std::string_view name, std::string_view ext, std::uint32_t size,
                   std::uint8_t attr, DosDateTime time) {
    PickerEntry e;
    e.Name = name;
    e.Ext = ext;
    e.Size = size;
    e.Attr = attr;
    e.Time = time;
    // The copy is made while the object returned by EntryLine is still alive, so the text can
    // outlast it.
    return std::string(EntryLine(state, e).view());
  }
};

TEST_F(EntryLineTest, DetailLines) {
  state.DetailView = true;
  struct Case {
    std::string_view name, ext;
    std::uint32_t size;
    std::uint8_t attr;
    DosDateTime time;
    std::string_view line;
  };
  // Sizes have eight places: 123456789 keeps its first eight digits and reads 12345678, so the
  // columns to its right stay put.
  const Case cases[] = {
      {"BACKUP", "ZIP", 123456, 0x20, DosDateTime::FromCalendar(1993, 3, 5, 14, 7, 0),
       "BACKUP.ZIP    123456    Mar 05,1993     2:07p     A"},
      {"SUB", "", 0, 0x10, DosDateTime::FromCalendar(1993, 12, 31, 12, 0, 0),
       "SUB            <DIR>    Dec 31,1993    12:00a      "},
      {"..", "", 0, 0x10, DosDateTime::FromCalendar(1992, 1, 9, 0, 5, 0),
       "..             <DIR>    Jan 09,1992     0:05a      "},
      {"BIG", "ZIP", 123456789, 0x21, DosDateTime::FromCalendar(2001, 11, 20, 23, 59, 0),
       "BIG.ZIP     12345678    Nov 20,2001    11:59p  R  A"},
      // 2 GiB and more: the size the search reported, never a negative one.
      {"HUGE", "ZIP", 3000000000u, 0x27, DosDateTime::FromCalendar(2107, 12, 31, 13, 0, 0),
       "HUGE.ZIP    30000000    Dec 31,2107     1:00p  RHSA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = Line(c.name, c.ext, c.size, c.attr, c.time);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 51u);
  }
}

TEST_F(EntryLineTest, AMonthOutsideTheYearShiftsTheRestLeft) {
  state.DetailView = true;
  // The packed date holds year 13 (1980 + 13 = 1993), month 0 and day 7. Month 0 has no name, so
  // the four characters of name and space drop out and the line has 47 characters, not 51.
  const DosDateTime no_month =
      DosDateTime::FromParts((13 << 9) | (0 << 5) | 7, (9 << 11) | (30 << 5));
  EXPECT_EQ(Line("X", "", 5, 0x20, no_month), "X                  5    07,1993     9:30a     A");
}

TEST_F(EntryLineTest, NameViewIsTwelveCharacters) {
  state.DetailView = false;
  EXPECT_EQ(Line("..", "", 0, 0x10, {}), ".." + std::string(10, ' '));
  EXPECT_EQ(Line("README", "", 0, 0x20, {}), "README      ");
  EXPECT_EQ(Line("BACKUP", "ZIP", 9, 0x20, {}), "BACKUP.ZIP  ");
  EXPECT_EQ(Line("ABCDEFGH", "ZIP", 9, 0x20, {}), "ABCDEFGH.ZIP");
}

TEST(AttrText, EachBitHasItsColumn) {
  EXPECT_EQ(AttrText(0x00), "    ");
  EXPECT_EQ(AttrText(0x01), "R   ");
  EXPECT_EQ(AttrText(0x02), " H  ");
  EXPECT_EQ(AttrText(0x04), "  S ");
  EXPECT_EQ(AttrText(0x20), "   A");
  EXPECT_EQ(AttrText(0x3F), "RHSA");  // 0x08 and 0x10 show nothing
  EXPECT_TRUE(IsDirectory(0x10));
  // 0x32 is 0x20 + 0x10 + 0x02: the directory bit counts whatever else is set.
  EXPECT_TRUE(IsDirectory(0x32));
  EXPECT_FALSE(IsDirectory(0x20));
}

}  // namespace
}  // namespace quento::testing
