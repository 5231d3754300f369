/*
 * Prompts are drawn with DrawPromptBox, directly or through PromptLine, and the frame, the prompt
 * and the place of the field are read back from a fake screen. PromptLine goes on to edit the
 * answer, so its tests load a script first. Tests that use Draw need no keys and compare the
 * returned field position. The expected columns follow from the prompt's length, the field's width
 * and the cells taken by borders.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/line_editor.h"
#include "tests/screen/editor_rig.h"

namespace quento {
namespace {

std::string Times(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

class PromptTest : public ::testing::Test {
 protected:
  // Draws only the box and the prompt; returns the field's place.
  std::pair<int, int> Draw(int col, int row, int style, std::string_view prompt, int width) {
    // DrawPromptBox changes these two in place: they go in as the wanted position and come out as
    // the first cell of the field, so they have to be variables.
    auto c = static_cast<std::uint8_t>(col);
    auto r = static_cast<std::uint8_t>(row);
    rig.editor.DrawPromptBox(rig.settings, c, r, static_cast<std::uint8_t>(style), prompt,
                             static_cast<std::uint8_t>(width));
    return {c, r};
  }
  EditorRig rig;
};

// The prompt has 19 characters, so the field starts at column 13 + 19 = 32 and its 36 cells end at
// column 67.
TEST_F(PromptTest, AnUnboxedPromptRunsIntoItsField) {
  rig.Script({K(KeyEnter)});
  CountedText<80> answer;
  rig.editor.PromptLine(rig.settings, 13, 21, 36, "Filename for list? ", 0, answer);
  EXPECT_EQ(rig.Row(21, 13, 31), "Filename for list? ");
  EXPECT_EQ(rig.Row(21, 32, 67), Times(36, '\xFA'));
  EXPECT_EQ(rig.Row(21, 68, 80), Times(13, ' '));
  EXPECT_EQ(rig.Row(21, 1, 12), Times(12, ' '));
  EXPECT_EQ(CellAttr(rig.adapter.page, 13, 21), 0x0F);  // prompt 15 on 0
  EXPECT_EQ(CellAttr(rig.adapter.page, 32, 21), 0x70);  // field 0 on 7
  EXPECT_EQ(rig.cursor.moves.front(), (FakeCursor::Move{20, 31})) << "the cursor at column 32";
  EXPECT_EQ(rig.editor.LastEditKey, KeyEnter);
  EXPECT_TRUE(answer.empty());
}

// The left border takes column 28 and the 23 characters of the prompt columns 29 to 51. That puts
// the one-cell field at 52 and the right border at 53.
TEST_F(PromptTest, ABoxedQuestion) {
  rig.Script({K(KeyEnter)});
  CountedText<80> answer;
  rig.editor.PromptLine(rig.settings, 28, 14, 1, " Do another directory? ", 1, answer);
  EXPECT_EQ(rig.Row(13, 28, 53), std::string("\xDA") + Times(24, '\xC4') + "\xBF");
  EXPECT_EQ(rig.Row(14, 28, 53), "\xB3 Do another directory? \xFA\xB3");
  EXPECT_EQ(rig.Row(15, 28, 53), std::string("\xC0") + Times(24, '\xC4') + "\xD9");
  EXPECT_EQ(rig.Row(14, 27, 27), " ");
  EXPECT_EQ(rig.Row(14, 54, 54), " ");
  EXPECT_EQ(rig.cursor.moves.front(), (FakeCursor::Move{13, 51})) << "the field at column 52";
}

TEST_F(PromptTest, TheAnswerIsUpperCasedBeforeAndWhileItIsTyped) {
  rig.Script(Seq({{K(KeyEnd)}, Typed("ab"), {K(KeyEnter)}}));
  CountedText<80> answer("list");
  rig.editor.PromptLine(rig.settings, 1, 3, 10, "", 0, answer);
  EXPECT_EQ(answer.view(), "LISTAB");
}

// The old answer is put into upper case before the edit starts, so a cancel goes back to that form
// and not to the caller's spelling.
TEST_F(PromptTest, CancellingLeavesTheUpperCasedOldAnswer) {
  rig.settings.EditFillChar = '.';
  rig.Script(Seq({Typed("xyz"), {K(KeyEsc)}}));
  CountedText<80> answer("quento.lst");
  rig.editor.PromptLine(rig.settings, 1, 3, 12, "", 0, answer);
  EXPECT_EQ(answer.view(), "QUENTO.LST");
  EXPECT_EQ(rig.editor.LastEditKey, KeyEsc);
  EXPECT_EQ(rig.Row(3, 1, 12), "QUENTO.LST..") << "the old value shown";

  rig.Script(Seq({Typed("x"), {RightButton()}}));
  CountedText<80> other("a");
  rig.editor.PromptLine(rig.settings, 1, 3, 12, "", 0, other);
  EXPECT_EQ(other.view(), "A");
  EXPECT_EQ(rig.editor.LastEditKey, MouseRightButton);
}

TEST_F(PromptTest, APromptOnTheTopBorder) {
  const auto field = Draw(20, 10, 2, "^Title", 10);
  // w = max(5, 10) + 1 = 11: the box spans columns 20-31.
  EXPECT_EQ(rig.Row(9, 20, 31), "\xC9Title" + Times(5, '\xCD') + "\xBB");
  EXPECT_EQ(rig.Row(10, 20, 31), std::string("\xBA") + Times(10, ' ') + "\xBA");
  EXPECT_EQ(rig.Row(11, 20, 31), std::string("\xC8") + Times(10, '\xCD') + "\xBC");
  EXPECT_EQ(field, (std::pair<int, int>{21, 10}));
}

// The bottom border has 10 inner cells: 10 - 5 = 5 line characters come first, then the title in
// columns 26 to 30.
TEST_F(PromptTest, APromptOnTheBottomBorderEndsInsideTheRightBorder) {
  const auto field = Draw(20, 10, 2, "_Title", 10);
  EXPECT_EQ(rig.Row(9, 20, 31), std::string("\xC9") + Times(10, '\xCD') + "\xBB");
  EXPECT_EQ(rig.Row(11, 20, 31), std::string("\xC8") + Times(5, '\xCD') + "Title\xBC");
  EXPECT_EQ(field, (std::pair<int, int>{21, 10}));
}

TEST_F(PromptTest, ABorderPromptLongerThanTheField) {
  const auto field = Draw(10, 5, 1, "^Long heading", 4);
  // n = 12: w = 13, columns 10-23.
  EXPECT_EQ(rig.Row(4, 10, 23), "\xDALong heading\xBF");
  EXPECT_EQ(field, (std::pair<int, int>{11, 5}));
}

// A mark counts as text here, so the six characters of ^Title put the field at 20 + 6 = 26.
TEST_F(PromptTest, MarksAreShownWhereNoBorderTakesThem) {
  EXPECT_EQ(Draw(20, 10, 0, "^Title", 10), (std::pair<int, int>{26, 10}));
  EXPECT_EQ(rig.Row(10, 20, 25), "^Title");
  // A one-character prompt stays on the field's row, even boxed.
  EXPECT_EQ(Draw(40, 20, 1, "_", 3), (std::pair<int, int>{42, 20}));
  EXPECT_EQ(rig.Row(20, 40, 45), "\xB3_   \xB3");
}

// A prompt that would pass the right edge starts at 81 - w instead. For "Name" with width 10, w is
// 4 + 10 + 1 = 15, the start is 66 and the field is at 66 + 4 = 70. A border title takes no cells
// on the field's row, so there w is 10 + 1 = 11.
TEST_F(PromptTest, PlacementCorrections) {
  struct Case {
    int col, row, style;
    const char* prompt;
    int width;
    int field_col, field_row;
  };
  const Case cases[] = {
      {0, 10, 0, "ab", 5, 4, 10},      // column 0 becomes 2
      {5, 0, 0, "ab", 5, 7, 2},        // row 0 becomes 2
      {5, 26, 0, "ab", 5, 7, 2},       // past the last row
      {5, 1, 1, "ab", 5, 8, 2},        // boxed: the top border needs row 1 free
      {5, 25, 1, "ab", 5, 8, 25},      // boxed: only row - 1 is tested
      {75, 3, 0, "Name", 10, 70, 3},   // w = 15: moved to column 66
      {75, 3, 1, "^Name", 10, 71, 3},  // w = 11: moved to column 70
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c.col, c.row, c.style, c.prompt, c.width),
              (std::pair<int, int>{c.field_col, c.field_row}))
        << c.col << "," << c.row << " style " << c.style << " " << c.prompt;
  }
}

TEST_F(PromptTest, ABoxMovedToTheRightEdgeDoesNotWrap) {
  // n = 6, width 10: w = 17, col 81 - 17 = 64; the right border would be in
  // column 81, which is column 1 of the next row.
  const auto field = Draw(70, 10, 1, "Name: ", 10);
  EXPECT_EQ(field, (std::pair<int, int>{71, 10}));
  EXPECT_EQ(rig.Row(9, 64, 80), std::string("\xDA") + Times(15, '\xC4') + "\xBF");
  EXPECT_EQ(rig.Row(10, 64, 70), "\xB3Name: ");
  EXPECT_EQ(rig.Row(10, 80, 80), "\xB3") << "the right border in column 80";
  // A border written past column 80 would land in column 1 of the row below, so row 12 under the
  // box is checked too.
  for (int row = 9; row <= 12; ++row)
    EXPECT_EQ(rig.Row(row, 1, 1), " ") << row;
}

TEST_F(PromptTest, ThePromptIsCutTo80AndKeptOnItsRow) {
  const std::string longer = Times(100, 'p');
  const auto field = Draw(1, 10, 0, longer, 1);
  EXPECT_EQ(rig.Row(10), Times(80, 'p'));
  EXPECT_EQ(rig.Row(11, 1, 20), Times(20, ' '));
  EXPECT_EQ(field.first, 81) << "past the row: EditLine then puts the field at column 1";
}

// The three colour pairs differ, so a colour taken from the wrong pair is noticed. Each attribute
// is background * 16 + foreground, for the box 1 * 16 + 9 = 0x19.
TEST_F(PromptTest, ColoursOfBoxPromptAndField) {
  rig.settings.PromptBoxFg = 9;
  rig.settings.PromptBoxBg = 1;
  rig.settings.PromptTextFg = 11;
  rig.settings.PromptTextBg = 1;
  rig.settings.PromptFieldFg = 1;
  rig.settings.PromptFieldBg = 3;
  rig.Script({K(KeyEnter)});
  CountedText<80> answer;
  rig.editor.PromptLine(rig.settings, 28, 14, 1, " Do another directory? ", 1, answer);
  EXPECT_EQ(CellAttr(rig.adapter.page, 28, 13), 0x19);
  EXPECT_EQ(CellAttr(rig.adapter.page, 30, 14), 0x1B);
  EXPECT_EQ(CellAttr(rig.adapter.page, 52, 14), 0x31);
}

}  // namespace
}  // namespace quento
