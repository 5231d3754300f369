/*
 * Checks Video by drawing on a fake adapter's page and reading back characters and attributes.
 * VideoTest answers as a VGA, so its writes go straight to the page; RetraceTest leaves the
 * adapter without a VGA or EGA answer, so InitVideo turns SnowCheck on and each cell access has to
 * wait. There the status bytes are scripted and the log gives the exact order of cli, reads and
 * sti. The edge cases matter most, since the drawing calls share the same rules for text that runs
 * past a row or off the page.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_video.h"

namespace quento {
namespace {

// The adapter's answer has to be set before InitVideo, which reads it once to decide on SnowCheck.
// The page is filled last, so each test starts from dots in attribute 07h.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adapter.vga_state_answer = 0x1C;  // a VGA: no retrace waits
    video.InitVideo();
    FillPage(adapter.page, '.', 0x07);
  }
  std::string Row(int row, int from = 1, int to = 80) {
    return RowText(adapter.page, row, from, to);
  }

  FakeVideoAdapter adapter;
  Video video{adapter};
};

// The background is shifted up four bits and added as it is. Background 8 therefore sets the top
// bit and gives 87h, a foreground of 1Fh spills into the background, and a background of 1Fh loses
// its own top bit, since 1F0h is cut to F0h.
TEST_F(VideoTest, MakeAttrMasksNothing) {
  EXPECT_EQ(MakeAttr(15, 1), 0x1F);
  EXPECT_EQ(MakeAttr(0, 7), 0x70);
  EXPECT_EQ(MakeAttr(7, 8), 0x87);
  EXPECT_EQ(MakeAttr(0x1F, 0), 0x1F);
  EXPECT_EQ(MakeAttr(0, 0x1F), 0xF0);
}

TEST_F(VideoTest, RepeatCharCounts) {
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  EXPECT_EQ(RepeatChar(1, 'x'), "x");
  EXPECT_EQ(RepeatChar(80, 'x').size(), 80u);
  // Counts above 80 do not give 80 characters but a single one. DrawBox with zero width and
  // FillArea with too wide an area both show this result.
  for (int n = 81; n <= 255; ++n)
    EXPECT_EQ(RepeatChar(static_cast<std::uint8_t>(n), 'x'), "x");
}

TEST_F(VideoTest, WriteTextRunsOnIntoTheNextRowAndCutsAt80) {
  // Columns 75 to 80 take six characters, and the other four land in columns 1 to 4 of the next
  // row with the same attribute.
  video.WriteText(75, 3, 0x1E, "0123456789");
  EXPECT_EQ(Row(3, 75, 80), "012345");
  EXPECT_EQ(Row(4, 1, 5), "6789.");
  EXPECT_EQ(CellAttr(adapter.page, 80, 3), 0x1E);
  EXPECT_EQ(CellAttr(adapter.page, 4, 4), 0x1E);

  // The text is cut to 80 characters before it is written, so it fills row 10 and does not run on
  // like the shorter one above.
  video.WriteText(1, 10, 0x07, std::string(100, 'A'));
  EXPECT_EQ(Row(10), std::string(80, 'A'));
  EXPECT_EQ(Row(11, 1, 1), ".");
}

TEST_F(VideoTest, CellsOutsideThePageAreNotWritten) {
  const TextPage before = adapter.page;
  video.WriteText(1, 0, 0x07, "row zero lies far below the page");
  // Row 26 would begin at cell 2000, the first one past the page.
  video.WriteText(1, 26, 0x07, "below");
  video.WriteText(0, 1, 0x07, "");
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  // Column 0 of row 1 lies before the page; the rest of the text lands.
  video.WriteText(0, 1, 0x07, "AB");
  // The check is made for each cell: 'A' is dropped, 'B' still lands in column 1.
  EXPECT_EQ(Row(1, 1, 2), "B.");
  // Column 0 of row 2 is the last cell of row 1.
  video.WriteText(0, 2, 0x07, "XY");
  EXPECT_EQ(Row(1, 80, 80), "X");
  EXPECT_EQ(Row(2, 1, 1), "Y");
  // The last row of the page is written, the next is not there.
  video.WriteText(79, 25, 0x07, "QRS");
  // 'S' would be cell 2000 and is dropped; the text does not wrap round to the top.
  EXPECT_EQ(Row(25, 79, 80), "QR");
}

TEST_F(VideoTest, KeepAttrAndSetCellsAttrTouchOneByteEach) {
  // Only the character bytes change; the cells keep the 07h they had.
  video.WriteTextKeepAttr(5, 2, "hi");
  EXPECT_EQ(Row(2, 5, 6), "hi");
  EXPECT_EQ(CellAttr(adapter.page, 5, 2), 0x07);
  // Four cells from column 79 are columns 79 and 80 of this row and columns 1 and 2 of the next,
  // so column 3 is the first one left alone.
  video.SetCellsAttr(79, 2, 0x4E, 4);
  EXPECT_EQ(CellAttr(adapter.page, 80, 2), 0x4E);
  EXPECT_EQ(CellAttr(adapter.page, 2, 3), 0x4E);
  EXPECT_EQ(CellAttr(adapter.page, 3, 3), 0x07);
  EXPECT_EQ(Row(3, 1, 2), "..");
}

TEST_F(VideoTest, SetAreaAttrRecoloursRowsAndCountsInBytes) {
  // The corners are inclusive, columns 3 to 5 and rows 4 to 6, and 14 on 1 gives 1Eh.
  video.SetAreaAttr(3, 4, 5, 6, 14, 1);
  for (int row = 4; row <= 6; ++row) {
    EXPECT_EQ(CellAttr(adapter.page, 2, row), 0x07);
    EXPECT_EQ(CellAttr(adapter.page, 3, row), 0x1E);
    EXPECT_EQ(CellAttr(adapter.page, 5, row), 0x1E);
    EXPECT_EQ(CellAttr(adapter.page, 6, row), 0x07);
  }
  video.SetAreaAttr(1, 9, 1, 8, 14, 1);  // y1 > y2: nothing
  EXPECT_EQ(CellAttr(adapter.page, 1, 8), 0x07);
}

TEST_F(VideoTest, ClearAreaLowersX2To80) {
  // With 200 lowered to 80 the row is cleared to its end and nothing spills into row 6.
  video.ClearArea(1, 5, 200, 5, 9, 1);
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(CellAttr(adapter.page, 80, 5), 0x19);
  EXPECT_EQ(Row(6, 1, 1), ".");
  // The first row 8 is greater than the last row 7, so nothing is cleared.
  video.ClearArea(1, 8, 10, 7, 9, 1);
  EXPECT_EQ(Row(7, 1, 1), ".");
}

TEST_F(VideoTest, DrawBoxStyles) {
  // Style 2 has double lines on all sides. The dots in the middle row show that the frame leaves
  // its inside alone.
  video.DrawBox(2, 2, 6, 4, 15, 1, 2);
  EXPECT_EQ(Row(2, 2, 6), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Row(3, 2, 6), "\xBA...\xBA");
  EXPECT_EQ(Row(4, 2, 6), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(CellAttr(adapter.page, 2, 2), 0x1F);
  // 'x' is not one of the numbered styles, so the character itself makes up corners and edges.
  video.DrawBox(10, 2, 13, 3, 15, 1, 'x');
  EXPECT_EQ(Row(2, 10, 13), "xxxx");
  EXPECT_EQ(Row(3, 10, 13), "xxxx");
  // Style 4 joins double horizontal lines to single sides; style 3 below is the reverse. The
  // corner codes differ for each mixture.
  video.DrawBox(20, 2, 22, 3, 15, 1, 4);
  EXPECT_EQ(Row(2, 20, 22), "\xD5\xCD\xB8");
  EXPECT_EQ(Row(3, 20, 22), "\xD4\xCD\xBE");
  video.DrawBox(30, 2, 32, 3, 15, 1, 3);
  EXPECT_EQ(Row(2, 30, 32), "\xD6\xC4\xB7");
  video.DrawBox(40, 2, 42, 2, 15, 1, 1);  // one row: the bottom overwrites the top
  EXPECT_EQ(Row(2, 40, 42), "\xC0\xC4\xD9");
}

TEST_F(VideoTest, DrawBoxWithTouchingCornersAndZeroWidth) {
  video.DrawBox(5, 5, 6, 6, 7, 0, 1);  // x2 = x1 + 1: no run; y2 = y1 + 1: no sides
  EXPECT_EQ(Row(5, 4, 7), ".\xDA\xBF.");
  EXPECT_EQ(Row(6, 4, 7), ".\xC0\xD9.");
  // x2 = x1: the count -1 reaches RepeatChar as 255, one character; the right
  // corners overwrite the left ones.
  video.DrawBox(10, 8, 10, 10, 7, 0, 1);
  // The right corner has replaced the left one in column 10, and the run of one character lies in
  // column 11, outside the box.
  EXPECT_EQ(Row(8, 10, 11), "\xBF\xC4");
  EXPECT_EQ(Row(9, 10, 11), "\xB3.");
  EXPECT_EQ(Row(10, 10, 11), "\xD9\xC4");
}

TEST_F(VideoTest, FilledBoxClearsTheInsideOnly) {
  // The inside is columns 6 to 9 of rows 9 and 10; it becomes blanks in the frame's attribute, 9 +
  // 1 * 16 = 19h.
  video.FilledBox(5, 8, 10, 11, 9, 1, 2);
  EXPECT_EQ(Row(9, 5, 10), "\xBA    \xBA");
  EXPECT_EQ(CellAttr(adapter.page, 6, 9), 0x19);
  video.FilledBox(20, 8, 21, 9, 9, 1, 1);  // nothing inside
  EXPECT_EQ(Row(8, 20, 21), "\xDA\xBF");
}

TEST_F(VideoTest, DrawHLineEitherWayAndStyles) {
  video.DrawHLine(10, 20, 3, 7, 0, 1);
  const std::string from_left = Row(3);
  // The ends may come in either order, and both belong to the line: 10 to 20 is 11 characters.
  video.DrawHLine(20, 10, 4, 7, 0, 1);
  EXPECT_EQ(Row(4), from_left);
  EXPECT_EQ(Row(3, 9, 21), std::string(".") + std::string(11, '\xC4') + ".");
  // Styles 0 and 5 are blanks, 1, 3, 6 and 8 the single line, 2, 4, 7 and 9 the double one. A
  // value past these, such as 10 or B0h, is drawn as its own character code.
  const struct {
    int style;
    char ch;
  } styles[] = {{0, ' '},    {5, ' '},    {1, '\xC4'}, {3, '\xC4'}, {6, '\xC4'},  {8, '\xC4'},
                {2, '\xCD'}, {4, '\xCD'}, {7, '\xCD'}, {9, '\xCD'}, {10, '\x0A'}, {0xB0, '\xB0'}};
  for (const auto& s : styles) {
    EXPECT_EQ(HLineChar(static_cast<std::uint8_t>(s.style)), s.ch) << s.style;
  }
}

TEST_F(VideoTest, WriteCentred) {
  // The start fits 40 less half the length, rounded down: 59 characters give 40 - 29 = 11. With 80
  // characters, below, it is 40 - 40 = 0.
  video.WriteCentred(5, 14, 1, std::string(59, 'c'));
  EXPECT_EQ(Row(5, 10, 11), ".c");
  video.WriteCentred(6, 14, 1, "");
  EXPECT_EQ(Row(6), std::string(80, '.'));
  video.WriteCentred(8, 14, 1, std::string(80, 'w'));  // starts at column 0
  EXPECT_EQ(Row(7, 80, 80), "w");
  // Column 0 of row 8 is the last cell of row 7, so the text sits one cell to the left and the
  // final dot survives.
  EXPECT_EQ(Row(8), std::string(79, 'w') + ".");
}

TEST_F(VideoTest, WriteCentredBetween) {
  // Columns 10 to 29 are 20 wide; 20 - 5 leaves 15, half of it is 7, so the text begins at column
  // 17.
  video.WriteCentredBetween(10, 29, 5, 14, 1, "abcde");
  EXPECT_EQ(Row(5, 16, 22), ".abcde.");
  video.WriteCentredBetween(10, 29, 6, 14, 1, std::string(25, 'z'));
  // A text longer than the span starts at its left edge and is not cut: 25 characters run from 10
  // to 34, past column 29.
  EXPECT_EQ(Row(6, 9, 35), std::string(".") + std::string(25, 'z') + ".");
}

TEST(InitVideo, ModesAndAdapters) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t vga_state, vga_addressing;
    std::uint16_t ega;
    std::uint16_t base;
    bool colour, snow;
  };
  // An answer of 0 from the VGA queries and FFFFh from the EGA query mean no such adapter. Each
  // colour case but the last two has one good answer, which alone must keep snow off.
  const Case cases[] = {
      {7, 0, 0, 0xFFFF, MonoSegment, false, false},      // mono: never snow
      {3, 0x1C, 0, 0xFFFF, ColourSegment, true, false},  // VGA by the first query
      {3, 0, 0x12, 0xFFFF, ColourSegment, true, false},  // VGA by the second
      {3, 0, 0, 0x0003, ColourSegment, true, false},     // EGA
      {3, 0, 0, 0xFFFF, ColourSegment, true, true},      // CGA
      {1, 0, 0, 0xFFFF, ColourSegment, true, true},
  };
  for (const Case& c : cases) {
    // A new adapter for each case, so no answer carries over from the one before.
    FakeVideoAdapter adapter;
    adapter.mode = c.mode;
    adapter.vga_state_answer = c.vga_state;
    adapter.vga_addressing_answer = c.vga_addressing;
    adapter.ega_answer = c.ega;
    Video video(adapter);
    video.InitVideo();
    // The casts make the messages print numbers; a std::uint8_t would come out as a character.
    EXPECT_EQ(video.ScreenBase, c.base) << int(c.mode);
    EXPECT_EQ(video.ColourDisplay, c.colour) << int(c.mode);
    EXPECT_EQ(video.SnowCheck, c.snow) << int(c.mode) << " " << int(c.vga_state);
  }
}

// On a CGA each cell access waits for a blank with interrupts off.
class RetraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video.InitVideo();
    // A fatal failure here keeps the test body from running, where the expected logs would make no
    // sense without SnowCheck.
    ASSERT_TRUE(video.SnowCheck);
  }
  FakeVideoAdapter adapter;
  Video video{adapter};
};

TEST_F(RetraceTest, WaitsForTheStartOfTheNextBlank) {
  // A blank already running (1) is skipped; then display (0, 0) until the next blank (1).
  adapter.status = {1, 1, 0, 0, 0, 1};
  video.WriteText(1, 1, 0x07, "A");
  // The wait has two phases: read until bit 0 is clear, then read again until it is set. Joining a
  // blank already under way could leave too little of it for the access. Character and attribute
  // together cost one wait.
  const std::vector<std::string> expected = {"cli",  "in 1", "in 1", "in 0",
                                             "in 0", "in 0", "in 1", "sti"};
  EXPECT_EQ(adapter.log, expected);
  EXPECT_EQ(CellChar(adapter.page, 1, 1), 'A');
}

TEST_F(RetraceTest, AVerticalRetraceIsUsedAtOnce) {
  // 9 has both bits set. Bit 3 is looked at first, so the read that would otherwise mean a running
  // blank ends the wait at once.
  adapter.status = {9, 8};
  video.WriteText(1, 1, 0x07, "AB");
  const std::vector<std::string> expected = {"cli", "in 9", "sti", "cli", "in 8", "sti"};
  EXPECT_EQ(adapter.log, expected);
}

TEST_F(RetraceTest, OnceWaitingForTheBlankTheRetraceBitIsIgnored) {
  // The 0 ends the first phase. In the second only bit 0 counts, so the two 8s, which would have
  // ended the first phase, are read past until the 1.
  adapter.status = {0, 8, 8, 1};
  video.SetCellsAttr(1, 1, 0x1F, 1);
  const std::vector<std::string> expected = {"cli", "in 0", "in 8", "in 8", "in 1", "sti"};
  EXPECT_EQ(adapter.log, expected);
  EXPECT_EQ(CellAttr(adapter.page, 1, 1), 0x1F);
}

TEST_F(RetraceTest, TheCellIsWrittenOnlyAfterTheWait) {
  // Looks at the first cell on each status read, so a write made too early would show up among the
  // recorded bytes.
  struct Spy : FakeVideoAdapter {
    std::uint8_t ReadStatus() override {
      seen_before_write.push_back(page.bytes[0]);
      return FakeVideoAdapter::ReadStatus();
    }
    std::vector<std::uint8_t> seen_before_write;
  } spy;
  // The fixture's video is tied to another adapter, so the spy needs its own, with its own
  // InitVideo.
  Video v(spy);
  v.InitVideo();
  spy.status = {0, 0, 1};
  v.WriteText(1, 1, 0x07, "Z");
  // This page was never filled and holds zeros; 'Z' may appear only after the third read.
  EXPECT_EQ(spy.seen_before_write, (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(spy.page.bytes[0], 'Z');
}

TEST_F(RetraceTest, CellsOutsideThePageCostNoWait) {
  // The place is checked before the wait begins, so a cell off the page does not even turn
  // interrupts off.
  video.WriteText(1, 26, 0x07, "abc");
  EXPECT_TRUE(adapter.log.empty());
}

}  // namespace
}  // namespace quento
