/*
 * Checks the picker window on an 80 by 25 text page: where it is placed, how frame, header and
 * entry grid look, and how entry numbers map to cells. A typical test changes settings and state,
 * adds entries, calls Show to lay out and draw over that shared state, and reads characters and
 * attributes back from the page. Tests of plain index arithmetic work on state and skip the
 * drawing. Screen positions count from 1, and the readers differ in argument order: Row takes a
 * row and then columns, Attr a column and then a row.
 */
#include "picker/browse_window.h"

#include <gtest/gtest.h>

#include "picker/page_view.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class BrowseWindowTest : public PickerTest {
 protected:
  // The grid functions step by state.Columns, while the window's width comes from
  // settings.PickerColumns, so a test that wants another grid has to change both.
  BrowseWindowTest() {
    state.CurrentDir = "C:\\ZIPS\\";
    state.SearchMask = "*.zip";
    state.Columns = 5;
  }
  // The window as ReloadList shows it, over the entries already added.
  void Show() {
    // ComputeLayout must come first: it stores the window's edges, ListTop and PageRows in state,
    // and the drawing is placed by them. Calling Show again after a change of settings therefore
    // lays the window out anew.
    ComputeLayout(services, state);
    DrawWindowFrame(services, state);
    DrawHeader(services, state);
    GoFirstPage(services, state);
  }
  // Two directories come before the files, so file i is entry i + 2. File i has 1000 * i bytes,
  // which makes the expected total easy to work out: 10 files give 1000 * 55 = 55000.
  void DirsAndFiles(int files_count) {
    Add("..", "", 0, AttrDirectory);
    Add("OLD", "", 0, AttrDirectory);
    for (int i = 1; i <= files_count; ++i) {
      Add("ARC" + std::to_string(i), "ZIP", static_cast<std::uint32_t>(1000 * i));
    }
  }
};

TEST_F(BrowseWindowTest, LayoutOfTheDriverSettings) {
  ComputeLayout(services, state);
  EXPECT_EQ(state.WindowLeft, 5);
  EXPECT_EQ(state.WindowRight, 76);
  EXPECT_EQ(state.WindowTop, 8);
  EXPECT_EQ(state.ListTop, 12);
  EXPECT_EQ(state.PageRows, 10);
  EXPECT_EQ(state.WindowBottom, 23);
  // The detail view has a fixed width of its own: 5 + 54 = 59, although state.Columns is still 5
  // here.
  state.DetailView = true;
  ComputeLayout(services, state);
  EXPECT_EQ(state.WindowLeft, 5);
  EXPECT_EQ(state.WindowRight, 59);
}

TEST_F(BrowseWindowTest, LayoutRules) {
  struct Case {
    std::uint8_t left, top, rows, columns, header;
    int window_left, window_right, window_top, list_top, page_rows, window_bottom;
  };
  // With W = 14 * columns + 1, the right side is left + W: 5 columns give 5 + 71 = 76, 2 columns
  // give 5 + 29 = 34. The bottom is list_top + page_rows + 1, as in 12 + 10 + 1 = 23. A bottom
  // past row 25 moves the window up: 20 + 10 + 1 = 31 is 6 too far, so the top goes from 20 to 14.
  // When row 1 stops that move, rows are given up instead: the list starts at 5, and 25 - 5 - 1 =
  // 19 rows remain.
  const Case cases[] = {
      {0, 0, 0, 5, 1, 4, 75, 5, 9, 8, 18},       // defaults: centred, row 5, 8 rows
      {81, 8, 10, 5, 1, 4, 75, 8, 12, 10, 23},   // above 80 centres too
      {30, 8, 10, 5, 1, 9, 80, 8, 12, 10, 23},   // too far right: 80 - W
      {5, 24, 10, 5, 1, 5, 76, 5, 9, 10, 20},    // top beyond ScreenRows - 2: row 5
      {5, 20, 10, 5, 1, 5, 76, 14, 14, 10, 25},  // 20 + 4 is not below 23: no header
      {5, 19, 3, 5, 1, 5, 76, 19, 19, 3, 23},    // 19 + 4 is not below 23: no header
      {5, 8, 10, 5, 0, 5, 76, 8, 8, 10, 19},     // no header
      {5, 8, 24, 5, 1, 5, 76, 8, 12, 8, 21},     // rows outside 1-23: 8
      {5, 8, 23, 5, 1, 5, 76, 1, 5, 19, 25},     // pushed up, then fewer rows
      {5, 8, 23, 5, 0, 5, 76, 1, 1, 23, 25},     // pushed up to row 1 exactly
      {5, 8, 10, 2, 1, 5, 34, 8, 12, 10, 23},
      {1, 8, 10, 9, 1, 1, 72, 8, 12, 10, 23},  // columns above 5 count as 5
      {1, 8, 10, 0, 1, 1, 16, 8, 12, 10, 23},  // 0 columns count as 1
  };
  for (const Case& c : cases) {
    // A std::uint8_t would be streamed as a character, so int{} is needed for the trace to show
    // numbers.
    SCOPED_TRACE(::testing::Message() << int{c.left} << " " << int{c.top} << " " << int{c.rows}
                                      << " " << int{c.columns} << " " << int{c.header});
    settings.PickerLeft = c.left;
    settings.PickerTop = c.top;
    settings.PickerRows = c.rows;
    settings.PickerColumns = c.columns;
    settings.ShowHeader = c.header;
    ComputeLayout(services, state);
    EXPECT_EQ(state.WindowLeft, c.window_left);
    EXPECT_EQ(state.WindowRight, c.window_right);
    EXPECT_EQ(state.WindowTop, c.window_top);
    EXPECT_EQ(state.ListTop, c.list_top);
    EXPECT_EQ(state.PageRows, c.page_rows);
    EXPECT_EQ(state.WindowBottom, c.window_bottom);
  }
}

TEST_F(BrowseWindowTest, GoldenScreenOfTheDriverSettings) {
  // The 12 entries fill two rows of five cells and two cells of a third. Cells are 14 wide, so
  // names start in columns 7, 21, 35, 49 and 63. The header counts 10 matching files because the
  // two directories are left out.
  DirsAndFiles(10);
  Show();
  ExpectRows(
      7, 24,
      {
          "................................................................................",
          "....+----------------------------------------------------------------------+....",
          "....| F1 Help                   <+ Select                                  |....",
          "....| C:\\ZIPS\\*.zip                                                        |....",
          "....| Matching files: 10                                Total bytes: 55000 |....",
          "....+----------------------------------------------------------------------+....",
          "....| ..            OLD           ARC1.ZIP      ARC2.ZIP      ARC3.ZIP     |....",
          "....| ARC4.ZIP      ARC5.ZIP      ARC6.ZIP      ARC7.ZIP      ARC8.ZIP     |....",
          "....| ARC9.ZIP      ARC10.ZIP                                              |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....|                                                                      |....",
          "....+----------------------------------------------------------------------+....",
          "................................................................................",
      });
  EXPECT_EQ(Row(9, 33, 34), EnterSymbol);
  EXPECT_EQ(Row(9, 36, 41), "Select");
  // A key name and its description differ in colour: column 7 is the "F" of "F1", column 10 the
  // "H" of "Help".
  EXPECT_EQ(Attr(7, 9), MakeAttr(14, 1));
  EXPECT_EQ(Attr(10, 9), MakeAttr(11, 1));
  EXPECT_EQ(Attr(7, 13), MakeAttr(15, 4));  // the bar on ".."
  EXPECT_EQ(Attr(21, 13), MakeAttr(3, 0));  // a directory
  EXPECT_EQ(Attr(35, 13), MakeAttr(9, 0));  // a file
}

TEST_F(BrowseWindowTest, HeaderKeyHintsFollowTheSettings) {
  DirsAndFiles(1);
  settings.AllowToggle = 1;
  Show();
  EXPECT_EQ(Row(9, 63, 74), "Space Toggle");
  EXPECT_EQ(Attr(63, 9), MakeAttr(14, 1));
  EXPECT_EQ(Attr(69, 9), MakeAttr(11, 1));
  // The second Show draws over the same page, so this also proves that hints from the first
  // drawing do not stay behind when their setting is turned off.
  settings.AllowToggle = 0;
  settings.AllowHelp = 0;
  Show();
  // Columns 6 to 32 are all that lies between the left side and the Enter symbol at 33, so the
  // help hint must be gone without moving "Select".
  EXPECT_EQ(Row(9, 6, 32), std::string(27, ' '));
  EXPECT_EQ(Row(9, 63, 74), std::string(12, ' '));
}

TEST_F(BrowseWindowTest, DetailViewGolden) {
  state.DetailView = true;
  state.Columns = 1;
  // Five minutes past midnight is the edge case of the 12-hour clock: the hour is shown as 0, not
  // 12, giving "0:05a". The entry below covers the afternoon, where 14:07 becomes "2:07p", and its
  // attribute 0x20 gives the "A" in the last column.
  Add("..", "", 0, AttrDirectory, DosDateTime::FromCalendar(1992, 1, 9, 0, 5, 0));
  Add("BACKUP", "ZIP", 123456, 0x20, DosDateTime::FromCalendar(1993, 3, 5, 14, 7, 0));
  Show();
  ExpectRows(
      7, 24,
      {
          "................................................................................",
          "....+-----------------------------------------------------+.....................",
          "....| F1 Help           <+ Select                         |.....................",
          "....| C:\\ZIPS\\*.zip                                       |.....................",
          "....| Matching files: 1               Total bytes: 123456 |.....................",
          "....+-----------------------------------------------------+.....................",
          "....| ..             <DIR>    Jan 09,1992     0:05a       |.....................",
          "....| BACKUP.ZIP    123456    Mar 05,1993     2:07p     A |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....|                                                     |.....................",
          "....+-----------------------------------------------------+.....................",
          "................................................................................",
      });
}

TEST_F(BrowseWindowTest, ShadowStyleGolden) {
  settings.PickerBoxStyle = 7;  // double lines with a shadow
  // Three rows put the bottom side on 12 + 3 + 1 = 16, which leaves row 17 for the shadow. The
  // shadow is shifted by one cell both ways: it covers column 77 from row 9 on, and columns 6 to
  // 77 of row 17.
  settings.PickerRows = 3;
  DirsAndFiles(1);
  Show();
  ExpectRows(
      7, 17,
      {
          "................................................................................",
          "....+======================================================================+....",
          "....! F1 Help                   <+ Select                                  !#...",
          "....! C:\\ZIPS\\*.zip                                                        !#...",
          "....! Matching files: 1                                  Total bytes: 1000 !#...",
          "....+======================================================================+#...",
          "....! ..            OLD           ARC1.ZIP                                 !#...",
          "....!                                                                      !#...",
          "....!                                                                      !#...",
          "....+======================================================================+#...",
          ".....########################################################################...",
      });
  EXPECT_EQ(Attr(77, 9), 0x08);
  EXPECT_EQ(Attr(6, 17), 0x08);
}

TEST_F(BrowseWindowTest, NoShadowWhereTheWindowTouchesTheEdges) {
  settings.PickerBoxStyle = 6;
  settings.PickerLeft = 9;  // 9 + 71 = 80: the right side is on column 80
  DirsAndFiles(1);
  Show();
  // The window ends on row 23, so row 24 is where the lower shadow would fall. It has room there,
  // yet it is left out too: a window at the right edge gets no shadow at all.
  EXPECT_EQ(Row(24), std::string(80, '\xB0'));
  settings.PickerLeft = 5;
  settings.PickerTop = 14;  // pushed up to the bottom row
  // The page is wiped first, because the window drawn at the previous position would otherwise
  // still cover the cells checked below.
  FillPage(adapter.page, '\xB0', 0x08);
  Show();
  EXPECT_EQ(state.WindowBottom, 25);
  // Top 14 would put the bottom on 14 + 4 + 10 + 1 = 29, so the window moves up 4 rows to end on
  // 25. Column 77 is free beside it, but must still show the background: touching the bottom edge
  // drops the side shadow as well.
  EXPECT_EQ(Plain(Row(state.WindowTop + 1, 77, 77)), ".");
}

TEST_F(BrowseWindowTest, SeparatorJunctionsByStyle) {
  struct Case {
    std::uint8_t style;
    char left, right, line;
  };
  // The separator is on row 12, the ListTop row, and its two ends must join the sides of the
  // chosen style. Styles 4 and 9 share one set of junctions. Style 42 is taken as a character
  // code, so the line is made of '*', but the junctions are blank.
  const Case cases[] = {
      {1, '\xC3', '\xB4', '\xC4'}, {2, '\xCC', '\xB9', '\xCD'}, {3, '\xC7', '\xB6', '\xC4'},
      {4, '\xC6', '\xB5', '\xCD'}, {9, '\xC6', '\xB5', '\xCD'}, {0, ' ', ' ', ' '},
      {42, ' ', ' ', '*'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    settings.PickerBoxStyle = c.style;
    // No entries were added, so Show also has to cope with an empty list here.
    Show();
    EXPECT_EQ(Row(12, 5, 5)[0], c.left);
    EXPECT_EQ(Row(12, 76, 76)[0], c.right);
    EXPECT_EQ(Row(12, 6, 75), std::string(70, c.line));
    EXPECT_EQ(Attr(5, 12), MakeAttr(11, 1));
  }
  settings.PickerBoxStyle = 42;  // a character for the whole frame
  Show();
  EXPECT_EQ(Row(8, 5, 76), std::string(72, '*'));
}

TEST_F(BrowseWindowTest, ATitleLongerThanTheWindowKeepsItsEnd) {
  // 68 characters of directory, and directories of 80 and more, up to a
  // directory of 255 whose path and mask pass what a path holds: the mask
  // always shows at the end (once the title was cut at 80 first, so that
  // from 75 characters on its end lost the pattern).
  for (const std::size_t length : {68u, 80u, 120u, 250u, 255u}) {
    SCOPED_TRACE(length);
    // The fixed parts are 3 characters in front and 5 behind, so dir has exactly the wanted
    // length. The shortest title is 68 + 5 = 73 characters, already too long for both places it is
    // shown in.
    const std::string dir = "C:\\" + std::string(length - 8, 'D') + "\\SUB\\";
    settings.ShowHeader = 1;
    state.CurrentDir = std::string_view(dir);
    state.SearchMask = "*.zip";  // the window is 71 wide
    const std::string title = dir + "*.zip";
    Show();
    // One cell goes to the mark that tells of the cut, so columns 7 to 74 hold the mark and the
    // last 67 characters. On the top side, without a header, there is room for one character more.
    EXPECT_EQ(Plain(Row(10, 7, 74)), "<" + title.substr(title.size() - 67));  // W - 4 = 67
    settings.ShowHeader = 0;
    Show();
    EXPECT_EQ(Plain(Row(8, 7, 75)), "<" + title.substr(title.size() - 68));  // W - 3 = 68
  }
}

TEST_F(BrowseWindowTest, WithoutRoomForTheHeaderTheTitleGoesOnTheTopSide) {
  // The header needs 4 rows, and 19 + 4 = 23 is not below 23, so it is dropped although the
  // settings ask for it. The title then has to move into the frame, or the directory would not be
  // shown.
  settings.PickerTop = 19;
  settings.PickerRows = 3;
  Show();
  EXPECT_EQ(state.ListTop, state.WindowTop);
  EXPECT_EQ(Row(19, 7, 19), "C:\\ZIPS\\*.zip");
}

TEST_F(BrowseWindowTest, NarrowHeader) {
  // Two columns make the window 29 wide, running from column 5 to 34. The header must shrink with
  // it: the help hint and the byte total are left out, and "Matching files" becomes "Files".
  settings.PickerColumns = 2;
  state.Columns = 2;
  DirsAndFiles(3);
  Show();
  ExpectRows(8, 13, 5, 34,
             {
                 "+----------------------------+",
                 "| <+ Select                  |",
                 "| C:\\ZIPS\\*.zip              |",
                 "| Files: 3                   |",
                 "+----------------------------+",
                 "| ..            OLD          |",
             });
}

TEST_F(BrowseWindowTest, PositionsAndRowTestsOfTwelveEntries) {
  AddNumbered(12);
  Show();
  EXPECT_EQ(state.LastShown, 12);
  // Entry 7 is the second cell of the second row: one column for the side plus one cell of 14
  // gives 15, and the list's first row is ListTop + 1.
  EXPECT_EQ(ColumnOfEntry(state, 7), state.WindowLeft + 15);
  EXPECT_EQ(RowOfEntry(state, 7), state.ListTop + 2);
  for (int i = 1; i <= 12; ++i) {
    state.CurrentIndex = i;
    // Being in the last row means that no entry lies directly below. Entries 8 to 10 count
    // although they are in the second of three rows, because 8 + 5 = 13 is past the last entry,
    // 12.
    EXPECT_EQ(InLastRow(state), i >= 8) << i;
    EXPECT_EQ(InFirstRow(state), i <= 5) << i;
    EXPECT_EQ(AtRowStart(state), i % 5 == 1) << i;
    // Entry 12 ends the list but is not at a row end: only the fifth cell of a row counts.
    EXPECT_EQ(AtRowEnd(state), i % 5 == 0) << i;
  }
}

TEST_F(BrowseWindowTest, FirstForLast) {
  state.Columns = 5;
  state.PageRows = 8;
  state.LastShown = 50;
  // The page has 5 * 8 = 40 cells, and its first entry must start a row. For 50 that is 50 - 39 =
  // 11. For 52 the last row starts at 51, and seven rows higher is 51 - 35 = 16, so the page holds
  // only 37 entries.
  FirstForLast(state);
  EXPECT_EQ(state.FirstShown, 11);
  state.LastShown = 52;
  FirstForLast(state);
  EXPECT_EQ(state.FirstShown, 16);
  state.Columns = 1;
  state.LastShown = 52;
  FirstForLast(state);
  EXPECT_EQ(state.FirstShown, 45);
}

TEST_F(BrowseWindowTest, AShortLastRowIsClearedFirst) {
  settings.PickerRows = 8;
  AddNumbered(52);
  Show();
  // The first page shows 1 to 40, so its bottom row holds 36 to 40. These names must not shine
  // through when a shorter row is drawn there next.
  EXPECT_EQ(Row(20, 6, 33), " F36.ZIP       F37.ZIP      ");
  // The last page, 16-52: its bottom row (row 20) holds 51 and 52 only.
  state.FirstShown = 16;
  state.LastShown = 52;
  state.CurrentIndex = 52;
  DrawPage(services, state);
  EXPECT_EQ(Row(20, 6, 33), " F51.ZIP       F52.ZIP      ");
  EXPECT_EQ(Row(20, 34, 75), std::string(42, ' '));
  // The bar begins one column before the name: the second cell starts at 20, its name at 21.
  EXPECT_EQ(Attr(20, 20), MakeAttr(settings.BarFg, settings.BarBg));
  EXPECT_EQ(Row(13, 6, 19), " F16.ZIP      ");
}

TEST_F(BrowseWindowTest, TheOneColumnViewClearsNothingFirst) {
  state.DetailView = true;
  state.Columns = 1;
  AddNumbered(3);
  Show();
  // The three entries take rows 13 to 15, so row 16 is the first row that DrawPage has nothing to
  // write to.
  video.WriteText(6, 16, 0x07, "left over");
  DrawPage(services, state);
  EXPECT_EQ(Row(16, 6, 14), "left over");
}

TEST_F(BrowseWindowTest, DescendingOrderCountsFromTheTail) {
  AddNumbered(3);
  // Only the counting direction changes; the links of the list stay as they are, and number 1 now
  // stands for the tail.
  state.ForwardOrder = false;
  EXPECT_EQ(EntryFileName(state, 1), "F3.ZIP");
  EXPECT_EQ(EntryFileName(state, 0), "F3.ZIP");  // 1 or less stands for 1
  EXPECT_EQ(EntryFileName(state, 3), "F1.ZIP");
}

}  // namespace
}  // namespace quento::testing
