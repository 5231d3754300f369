/*
 * Drives ScreenControl over a Video that sits on a fake adapter, whose page bytes hold the screen,
 * and a fake cursor that records each shape and mode it is given. The fixture settles the
 * adapter's answer, runs InitVideo and then fills the page with dots in attribute 07h, so a
 * changed cell stands out. Columns and rows are counted from 1 on the ScreenControl side and from
 * 0 in the fake cursor. Two tests build their own adapter instead, since whether a copy waits for
 * the retrace is decided in InitVideo.
 */
#include "screen/screen_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fakes/fake_cursor.h"
#include "tests/fakes/fake_video.h"

namespace quento {
namespace {

// Counts the page-changed notices as well.
class CountingVideoAdapter : public FakeVideoAdapter {
 public:
  // Replaces the base notice with a count, so a test can tell how many writing steps told the
  // adapter about a change.
  void PageWritten() override { ++page_written; }
  int page_written = 0;
};

// The members are built in the order they are declared: video takes adapter, and screen takes
// video and cursor, so those must come first. The one fake cursor fills two constructor
// parameters, which lets a test see both kinds of call in one place.
class ScreenControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adapter.vga_state_answer = 0x1C;  // a VGA: no retrace waits unless a test asks
    // Must follow the answer above, because InitVideo asks the adapter what it is and sets
    // SnowCheck from the reply.
    video.InitVideo();
    FillPage(adapter.page, '.', 0x07);
  }
  std::string Row(int row, int from = 1, int to = 80) {
    return RowText(adapter.page, row, from, to);
  }
  // A page whose every cell differs from its neighbours.
  void Pattern() {
    // A cell is two bytes, the character at the even offset and the attribute after it. The
    // periods 26 and 251 do not divide 80, so cells above each other differ too: cell 0 gets 'A'
    // and 0, cell 80 right below it gets 'C' and 80.
    for (std::size_t i = 0; i < adapter.page.bytes.size(); i += 2) {
      adapter.page.bytes[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
      adapter.page.bytes[i + 1] = static_cast<std::uint8_t>((i / 2) % 251);
    }
  }

  CountingVideoAdapter adapter;
  Video video{adapter};
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
};

TEST_F(ScreenControlTest, FillAreaFillsTheWholeScreen) {
  // The colours come as foreground, then background: 7 + 1 * 16 gives the attribute 17h.
  screen.FillArea(1, 1, 80, 25, 7, 1, 'x');
  for (int row = 1; row <= 25; ++row) {
    ASSERT_EQ(Row(row), std::string(80, 'x')) << "row " << row;
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(CellAttr(adapter.page, col, row), 0x17);
  }
}

TEST_F(ScreenControlTest, FillAreaOfARectangleLeavesTheRest) {
  // Both corners belong to the area: columns 3 to 6 and rows 2 to 4. The attribute is 14 + 4 * 16
  // = 4Eh, and column 7 is the first cell that must keep 07h.
  screen.FillArea(3, 2, 6, 4, 14, 4, '#');
  EXPECT_EQ(Row(1, 1, 10), "..........");
  for (int row = 2; row <= 4; ++row)
    EXPECT_EQ(Row(row, 1, 10), "..####....");
  EXPECT_EQ(Row(5, 1, 10), "..........");
  EXPECT_EQ(CellAttr(adapter.page, 3, 2), 0x4E);
  EXPECT_EQ(CellAttr(adapter.page, 7, 2), 0x07);
}

TEST_F(ScreenControlTest, FillAreaWithRowsReversedChangesNothing) {
  const TextPage before = adapter.page;
  // The first row 5 lies below the last row 4, so there is no row to fill.
  screen.FillArea(1, 5, 80, 4, 7, 1, 'x');
  EXPECT_EQ(adapter.page.bytes, before.bytes);
}

TEST_F(ScreenControlTest, FillAreaWiderThanARowRecoloursAllButWritesOneCharacter) {
  // 100 cells recoloured from (1, 3), into row 4; RepeatChar(100) is one 'x'.
  screen.FillArea(1, 3, 100, 3, 15, 1, 'x');
  EXPECT_EQ(Row(3, 1, 3), "x..");
  EXPECT_EQ(CellAttr(adapter.page, 80, 3), 0x1F);
  // Row 3 takes 80 of the 100 cells and the other 20 run on into row 4, so column 20 is the last
  // one recoloured and column 21 the first left alone.
  EXPECT_EQ(CellAttr(adapter.page, 20, 4), 0x1F);
  EXPECT_EQ(CellAttr(adapter.page, 21, 4), 0x07);
  EXPECT_EQ(Row(4, 1, 3), "...");
}

TEST_F(ScreenControlTest, GotoColRowIgnoresPlacesOffTheScreen) {
  // A known valid place first: a refused call has to leave the cursor here, not move it to the
  // nearest edge.
  screen.GotoColRow(7, 5);
  for (const auto& [col, row] :
       std::vector<std::pair<int, int>>{{0, 5}, {81, 5}, {7, 0}, {7, 26}}) {
    screen.GotoColRow(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
    EXPECT_EQ(screen.GetCursor().col, 7) << col << "," << row;
    EXPECT_EQ(screen.GetCursor().row, 5) << col << "," << row;
  }
  // The far corner is still accepted, and reaches the cursor service counted from 0, as 79 and 24.
  screen.GotoColRow(80, 25);
  EXPECT_EQ(cursor.cursor.column, 79);
  EXPECT_EQ(cursor.cursor.row, 24);
}

TEST_F(ScreenControlTest, GotoColRowFollowsTheRowsOfTheScreen) {
  // The lower limit is the field in video, read when the call is made, so a change after
  // construction counts at once.
  video.ScreenRows = 50;
  screen.GotoColRow(1, 50);
  EXPECT_EQ(cursor.cursor.row, 49);
}

TEST_F(ScreenControlTest, SetCursorPosHasNoRangeCheck) {
  cursor.active_page = 1;
  // One is taken off each coordinate without a check, so column 0 wraps in its byte to FFh, while
  // row 5 becomes 4 as usual.
  screen.SetCursorPos(0, 5);
  EXPECT_EQ(cursor.cursor.column, 0xFF);
  EXPECT_EQ(cursor.cursor.row, 4);
  // The move goes to the page that is active at that moment, not to a fixed page 0.
  EXPECT_EQ(cursor.pages_addressed.back(), 1);
  screen.SetCursorPos(81, 5);
  EXPECT_EQ(cursor.cursor.column, 80);
}

TEST_F(ScreenControlTest, GetCursorReadsBackSetCursorPos) {
  screen.SetCursorPos(10, 3);
  // The 1 taken off by SetCursorPos is added again here, so callers see only places counted from
  // 1.
  const CursorState c = screen.GetCursor();
  EXPECT_EQ(c.col, 10);
  EXPECT_EQ(c.row, 3);
}

TEST_F(ScreenControlTest, GetCursorKeepsTheLowFourBitsOfTheShape) {
  // Only the low four bits come back: 26h gives 6 and 17h gives 7. The bit 20h in the top line,
  // which hides the cursor, is therefore lost in the result.
  cursor.cursor.top = 0x26;
  cursor.cursor.bottom = 0x17;
  const CursorState c = screen.GetCursor();
  EXPECT_EQ(c.top, 6);
  EXPECT_EQ(c.bottom, 7);
}

TEST_F(ScreenControlTest, CursorShapes) {
  // The top line goes into the high byte and the bottom line into the low one, so 12 and 13 give
  // 0C0Dh. The pair 0, 0 is special and becomes 2000h, the hidden cursor; a top of 0 with another
  // bottom, as in 0, 7, is passed on as it is.
  screen.SetCursorShape(0, 0);
  screen.SetCursorShape(0, 7);
  screen.SetCursorShape(12, 13);
  EXPECT_EQ(cursor.cursor_types, (std::vector<std::uint16_t>{0x2000, 0x0007, 0x0C0D}));
}

TEST_F(ScreenControlTest, PresetsByDisplay) {
  struct Case {
    bool colour;
    void (ScreenControl::*preset)();
    std::uint16_t cx;
  };
  const Case cases[] = {
      {true, &ScreenControl::CursorHalf, 0x0407}, {false, &ScreenControl::CursorHalf, 0x080D},
      {true, &ScreenControl::CursorLine, 0x0607}, {false, &ScreenControl::CursorLine, 0x0C0D},
      {true, &ScreenControl::CursorOff, 0x2000},  {false, &ScreenControl::CursorOff, 0x2000},
  };
  for (const Case& c : cases) {
    // The presets look at this field on each call, so it can be switched between two cases without
    // a new InitVideo.
    video.ColourDisplay = c.colour;
    (screen.*c.preset)();
    EXPECT_EQ(cursor.cursor_types.back(), c.cx) << "colour " << c.colour << " cx " << c.cx;
  }
}

TEST_F(ScreenControlTest, CopiesOfNoCellsChangeNothing) {
  Pattern();
  const TextPage before = adapter.page;
  // ABCDh is a marker: had a single cell been copied, it would no longer be in the buffer.
  std::vector<std::uint16_t> buffer(4, 0xABCD);
  screen.CopyFromScreen(0, buffer, 0);
  EXPECT_EQ(buffer, std::vector<std::uint16_t>(4, 0xABCD));
  screen.CopyToScreen(buffer, 0, 0);
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  // A copy of nothing must not give a page-changed notice either.
  EXPECT_EQ(adapter.page_written, 0);
}

TEST_F(ScreenControlTest, CopyFromScreenGivesCharacterLowAttributeHigh) {
  Pattern();
  std::vector<std::uint16_t> buffer(3);
  // Cells are numbered from 0 along the rows, so column 1 of row 2 is cell 80.
  screen.CopyFromScreen(Video::CellIndex(1, 2), buffer, 3);
  // The shift binds tighter than the bitwise or, so only the attribute moves into the high byte.
  EXPECT_EQ(buffer[0], CellChar(adapter.page, 1, 2) | CellAttr(adapter.page, 1, 2) << 8);
  EXPECT_EQ(buffer[2], CellChar(adapter.page, 3, 2) | CellAttr(adapter.page, 3, 2) << 8);
}

TEST_F(ScreenControlTest, WholeScreenRoundTripGivesTheScreenBack) {
  Pattern();
  const TextPage before = adapter.page;
  // One word for each cell; 25 rows make 2000 words, the whole page.
  const std::uint16_t cells = static_cast<std::uint16_t>(screen.ScreenRows() * 80);
  std::vector<std::uint16_t> buffer(cells);
  screen.CopyFromScreen(0, buffer, cells);
  // Spoils every character and attribute, so that only the copy back can make the page equal
  // again.
  screen.FillArea(1, 1, 80, 25, 1, 2, 'z');
  screen.CopyToScreen(buffer, 0, cells);
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  // Pattern writes the bytes directly and is not counted. FillArea gives two notices for each of
  // 25 rows and the copy gives one for all its cells, 51 together.
  EXPECT_EQ(adapter.page_written, 1 + 25 * 2) << "FillArea's writers, then one for the copy";
}

TEST_F(ScreenControlTest, CopiesStopAtTheBufferAndThePage) {
  Pattern();
  std::vector<std::uint16_t> small(2, 0);
  screen.CopyFromScreen(0, small, 2000);  // never past the buffer
  EXPECT_EQ(small[1], CellChar(adapter.page, 2, 1) | CellAttr(adapter.page, 2, 1) << 8);

  std::vector<std::uint16_t> tail(4, 0xFFFF);
  // Cells 1998 and 1999 exist, 2000 and 2001 do not. The places past the page are set to 0, not
  // skipped, which the FFFFh put there beforehand makes visible.
  screen.CopyFromScreen(1998, tail, 4);  // the last two cells, then off the page
  EXPECT_NE(tail[1], 0);
  EXPECT_EQ(tail[2], 0);
  EXPECT_EQ(tail[3], 0);

  const TextPage before = adapter.page;
  const std::vector<std::uint16_t> junk(4, 0x4141);
  screen.CopyToScreen(junk, 2000, 4);  // off the page: nothing written
  // The start may be negative; cells -4 to -1 all lie before the page.
  screen.CopyToScreen(junk, -4, 4);
  EXPECT_EQ(adapter.page.bytes, before.bytes);
}

// With a CGA every cell of a copy waits for a retrace on its own: one
// cli, the status reads, the access and one sti per cell.
TEST(ScreenCopyRetrace, EachCellIsSynchronisedByItself) {
  FakeVideoAdapter adapter;  // no VGA or EGA answers: SnowCheck
  Video video{adapter};
  video.InitVideo();
  ASSERT_TRUE(video.SnowCheck);
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
  FillPage(adapter.page, 'q', 0x07);

  std::vector<std::uint16_t> buffer(3);
  // Each status read takes the next value: three for cell 1, one for cell 2 and three for cell 3.
  // Bit 0 reports a blank and bit 3 the vertical retrace.
  adapter.status = {0x01, 0x00, 0x01, 0x08, 0x00, 0x00, 0x01};
  // Drops what went before, so the log holds the port traffic of the copy alone.
  adapter.log.clear();
  screen.CopyFromScreen(0, buffer, 3);
  // Cell 1: a running blank is skipped, then the next one begins. Cell 2:
  // the vertical retrace. Cell 3: wait for the blank.
  EXPECT_EQ(adapter.log,
            (std::vector<std::string>{"cli", "in 1", "in 0", "in 1", "sti", "cli", "in 8", "sti",
                                      "cli", "in 0", "in 0", "in 1", "sti"}));
  // 'q' is 71h, and with attribute 07h in the high byte each word is 0771h.
  EXPECT_EQ(buffer, std::vector<std::uint16_t>(3, 0x0771));

  adapter.log.clear();
  const std::vector<std::uint16_t> source{0x1F41, 0x1F42};
  screen.CopyToScreen(source, Video::CellIndex(5, 2), 2);
  // One call for two cells still gives two pairs of cli and sti, so interrupts are let in between
  // the cells.
  EXPECT_EQ(std::count(adapter.log.begin(), adapter.log.end(), "cli"), 2);
  EXPECT_EQ(std::count(adapter.log.begin(), adapter.log.end(), "sti"), 2);
  EXPECT_EQ(RowText(adapter.page, 2, 5, 6), "AB");
  EXPECT_EQ(CellAttr(adapter.page, 6, 2), 0x1F);
}

TEST(ScreenCopyRetrace, WithoutSnowCheckNoPortIsRead) {
  FakeVideoAdapter adapter;
  // The second of the two VGA queries is the one answered here, which is enough to turn SnowCheck
  // off.
  adapter.vga_addressing_answer = 0x12;
  Video video{adapter};
  video.InitVideo();
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
  std::vector<std::uint16_t> buffer(80);
  adapter.log.clear();
  screen.CopyFromScreen(0, buffer, 80);
  screen.CopyToScreen(buffer, 80, 80);
  // Without SnowCheck a copy neither reads the status nor turns interrupts off, in either
  // direction.
  EXPECT_TRUE(adapter.log.empty());
}

struct StartupCase {
  std::uint8_t last_row;
  std::uint8_t rows;
};

// Inherits the fixture, so each value of the parameter starts with a new page, video and cursor.
class StartupRowsTest : public ScreenControlTest,
                        public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupRowsTest, ScreenRowsIsTheWindowsLastRowPlusOneCapped) {
  // The window's last row is counted from 0, so 24 means 25 rows. 60 would give 61 and is capped
  // at 50; 255 must give 50 as well, so the sum may not wrap to 0 in a byte before it is compared.
  cursor.window_last_row = GetParam().last_row;
  screen.SaveStartupScreen();
  EXPECT_EQ(screen.ScreenRows(), GetParam().rows);
  // The row count is shared with video, which is where GotoColRow finds its limit.
  EXPECT_EQ(video.ScreenRows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, StartupRowsTest,
                         ::testing::Values(StartupCase{24, 25}, StartupCase{42, 43},
                                           StartupCase{49, 50}, StartupCase{60, 50},
                                           StartupCase{255, 50}));

TEST_F(ScreenControlTest, StartupStateIsGivenBackAtExit) {
  cursor.startup_mode = 0x103;  // mode 3 with the 8x8 font
  cursor.cursor = {4, 9, 0x06, 0x07};
  // A value that cannot pass for the default: saving the startup state has to set it to 8.
  screen.ShadowAttr = 0x55;
  screen.SaveStartupScreen();
  EXPECT_EQ(screen.ShadowAttr, 8);

  // Shape and position are both changed, so the restore has something to undo.
  screen.CursorOff();
  screen.SetCursorPos(30, 20);
  screen.RestoreScreenOnExit();
  // Exactly one mode reset, with the whole word: the high byte 01h must come back along with mode
  // 3.
  EXPECT_EQ(cursor.mode_resets, std::vector<std::uint16_t>{0x103});
  EXPECT_EQ(cursor.cursor_types.back(), 0x0607);
}

TEST_F(ScreenControlTest, AHiddenStartupCursorStaysHiddenAtExit) {
  screen.SetCursorShape(0, 0);  // reads back as CH = 20h, CL = 0
  screen.SaveStartupScreen();
  screen.CursorLine();
  screen.RestoreScreenOnExit();
  // The pair 0, 0 means hidden to SetCursorShape, so a shape cut down to its low four bits still
  // leads back to 2000h. Without that rule the program would exit with a different cursor than it
  // found.
  EXPECT_EQ(cursor.cursor_types.back(), 0x2000);
}

}  // namespace
}  // namespace quento
