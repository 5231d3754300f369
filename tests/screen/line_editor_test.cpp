/*
 * Scripted keys, characters and mouse events are run through EditLine on fakes. The outcome is
 * then read back as the caller's text, the key that ended the edit, the beeps, the cursor calls
 * and the cells on the page. A table covers single editing rules with a fresh rig for each case,
 * fixture tests look at colours, cursor shape, placement and defaults, and a random test checks
 * limits that hold whatever is typed. A script is loaded before EditLine is called and closes with
 * an input that ends the edit.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screen/editor_rig.h"

namespace quento {
namespace {

// Settings that a case changes from the defaults.
enum Flag : unsigned {
  // Each value is one bit, so a case can join several with |. kNoEsc and kNoBeep work the other
  // way round: the bit switches a setting off, so flags of 0 leave Esc and the beep on.
  kInsert = 1,         // EditInsertDefault
  kClearFirst = 2,     // EditClearOnFirstKey
  kAtStart = 4,        // EditCursorAtStart
  kNoEsc = 8,          // EditEscAllowed false
  kRightJustify = 16,  // EditRightJustify
  kNoBeep = 32,        // EditBeep false
  kQuitOnQ = 64,       // 'q' added to EditTerminators
};

void Apply(EditSettings& settings, unsigned flags) {
  settings.EditInsertDefault = (flags & kInsert) != 0;
  settings.EditClearOnFirstKey = (flags & kClearFirst) != 0;
  settings.EditCursorAtStart = (flags & kAtStart) != 0;
  settings.EditEscAllowed = (flags & kNoEsc) == 0;
  settings.EditRightJustify = (flags & kRightJustify) != 0;
  settings.EditBeep = (flags & kNoBeep) == 0;
  if (flags & kQuitOnQ) settings.EditTerminators.set('q');
}

// Both vectors must stay above kCases. The table copies them while it is being initialised, and
// objects in one source file are initialised in the order of their definitions.
const std::vector<Input> kEnter{K(KeyEnter)};
const std::vector<Input> kEsc{K(KeyEsc)};

using Type = EditFieldType;

// One row of the table: the settings and script that go in, then what must be seen afterwards.
// field holds exactly width characters with the filler included, while text is the bare value, so
// masked and right-justified cases differ in the two.
struct EditCase {
  const char* name;
  Type type;
  std::uint8_t width;
  std::string initial;
  unsigned flags;
  std::vector<Input> inputs;
  std::string text;  // the caller's text afterwards
  KeyCode last;      // LastEditKey
  int beeps;
  std::string field;  // the field as left on screen
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EditCase. It makes a failing case print its name.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
  return out << c.name;
}

class EditLineTableTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditLineTableTest, Edits) {
  const EditCase& c = GetParam();
  EditorRig rig;
  rig.settings.EditFillChar = '.';
  Apply(rig.settings, c.flags);
  rig.Script(c.inputs);
  CountedText<80> text(c.initial);
  rig.editor.EditLine(rig.settings, 10, 5, c.width, 15, 1, c.type, text);
  EXPECT_EQ(text.view(), c.text);
  EXPECT_EQ(rig.editor.LastEditKey, c.last);
  EXPECT_EQ(rig.Beeps(), c.beeps);
  EXPECT_EQ(rig.Row(5, 10, 10 + c.width - 1), c.field);
  EXPECT_EQ(rig.keyboard.KeysLeft(), 0u) << "every scripted key is used";
  // The rest of the row must stay blank. Width 10 leaves columns 20 to 80, which is 80 - 9 - 10 =
  // 61 cells.
  EXPECT_EQ(rig.Row(5, 10 + c.width, 80), std::string(80 - 9 - c.width, ' ')) << "nothing beyond";
}

// Without kAtStart the cursor starts after the text, or on its last character when the field is
// full, so "de" typed into a full "abc" lands twice in the third column and gives "abe". A
// horizontal mouse move is one step whatever its distance: in "abc" two moves of -4 lead to the b,
// X replaces it, a move of 5 skips the c and Y is appended, giving "aXcY". The first-key clear is
// also used up by a cursor key or a refused character: "12" with "a3" beeps once and becomes
// "123".
const EditCase kCases[] = {
    // Typing, insert and overwrite.
    {"Typing", Type::AnyText, 10, "", 0, Seq({Typed("abc"), kEnter}), "abc", KeyEnter, 0,
     "abc......."},
    {"OverwriteFromHome", Type::AnyText, 10, "hello", 0, Seq({{K(KeyHome)}, Typed("J"), kEnter}),
     "Jello", KeyEnter, 0, "Jello....."},
    {"InsertFromHome", Type::AnyText, 10, "hello", kInsert, Seq({{K(KeyHome)}, Typed("X"), kEnter}),
     "Xhello", KeyEnter, 0, "Xhello...."},
    {"InsertIntoAFullFieldIsSilent", Type::AnyText, 3, "abc", kInsert, Seq({Typed("d"), kEnter}),
     "abc", KeyEnter, 0, "abc"},
    {"OverwriteStaysInTheLastColumn", Type::AnyText, 3, "abc", 0, Seq({Typed("de"), kEnter}), "abe",
     KeyEnter, 0, "abe"},
    {"InsertModeToggledByIns", Type::AnyText, 10, "ac", 0,
     Seq({{K(KeyLeft), K(KeyIns)}, Typed("b"), {K(KeyIns)}, Typed("X"), kEnter}), "abX", KeyEnter,
     0, "abX......."},
    // Deleting.
    {"Backspace", Type::AnyText, 10, "abc", 0, Seq({{K(KeyBackspace), K(KeyBackspace)}, kEnter}),
     "a", KeyEnter, 0, "a........."},
    {"BackspaceAtTheStartIsSilent", Type::AnyText, 10, "abc", 0,
     Seq({{K(KeyHome), K(KeyBackspace)}, kEnter}), "abc", KeyEnter, 0, "abc......."},
    {"Del", Type::AnyText, 10, "abc", 0, Seq({{K(KeyHome), K(KeyDel)}, kEnter}), "bc", KeyEnter, 0,
     "bc........"},
    {"DelPastTheEndIsSilent", Type::AnyText, 10, "abc", 0, Seq({{K(KeyDel)}, kEnter}), "abc",
     KeyEnter, 0, "abc......."},
    {"AltDClears", Type::AnyText, 10, "abc", 0, Seq({{K(KeyAltD)}, Typed("z"), kEnter}), "z",
     KeyEnter, 0, "z........."},
    // Moving.
    {"LeftThenOverwrite", Type::AnyText, 10, "abc", 0, Seq({{K(KeyLeft)}, Typed("X"), kEnter}),
     "abX", KeyEnter, 0, "abX......."},
    {"LeftStopsAtTheStart", Type::AnyText, 10, "ab", 0,
     Seq({{K(KeyLeft), K(KeyLeft), K(KeyLeft)}, Typed("X"), kEnter}), "Xb", KeyEnter, 0,
     "Xb........"},
    {"RightStopsJustAfterTheText", Type::AnyText, 10, "ab", 0,
     Seq({{K(KeyHome), K(KeyRight), K(KeyRight), K(KeyRight)}, Typed("X"), kEnter}), "abX",
     KeyEnter, 0, "abX......."},
    {"RightStopsAtTheWidth", Type::AnyText, 3, "abc", 0,
     Seq({{K(KeyHome), K(KeyRight), K(KeyRight), K(KeyRight), K(KeyRight)}, Typed("X"), kEnter}),
     "abX", KeyEnter, 0, "abX"},
    {"End", Type::AnyText, 10, "abc", 0, Seq({{K(KeyHome), K(KeyEnd)}, Typed("d"), kEnter}), "abcd",
     KeyEnter, 0, "abcd......"},
    {"EndOfAFullField", Type::AnyText, 3, "abc", 0,
     Seq({{K(KeyHome), K(KeyEnd)}, Typed("X"), kEnter}), "abX", KeyEnter, 0, "abX"},
    {"CursorAtStart", Type::AnyText, 10, "abc", kAtStart, Seq({Typed("X"), kEnter}), "Xbc",
     KeyEnter, 0, "Xbc......."},
    // Ending.
    {"EscCancels", Type::AnyText, 10, "old", 0, Seq({Typed("xy"), kEsc}), "old", KeyEsc, 0,
     "old......."},
    {"EscNotAllowedBeeps", Type::AnyText, 10, "ab", kNoEsc, Seq({kEsc, kEnter}), "ab", KeyEnter, 1,
     "ab........"},
    {"RightButtonCancels", Type::AnyText, 10, "old", 0, Seq({Typed("x"), {RightButton()}}), "old",
     MouseRightButton, 0, "old......."},
    {"RightButtonNotAllowedBeeps", Type::AnyText, 10, "", kNoEsc, Seq({{RightButton()}, kEnter}),
     "", KeyEnter, 1, ".........."},
    {"LeftButtonAccepts", Type::AnyText, 10, "ab", 0, Seq({Typed("c"), {LeftButton()}}), "abc",
     MouseLeftButton, 0, "abc......."},
    {"TypedCharacter85hIsALetter", Type::AnyText, 10, "ab", 0,
     Seq({Typed("c"), {Ch(0x85)}, kEnter}), "abc\x85", KeyEnter, 0, "abc\x85......"},
    {"TypedCharacter84hIsALetter", Type::AnyText, 10, "", 0, Seq({{Ch(0x84)}, kEnter}), "\x84",
     KeyEnter, 0, "\x84........."},
    {"AnAddedTerminatorAccepts", Type::AnyText, 10, "", kQuitOnQ, Seq({Typed("abq")}), "ab", 'q', 0,
     "ab........"},
    // The mouse.
    {"MouseLeftAndRightMoveTheCursor", Type::AnyText, 10, "abc", 0,
     Seq({{Moved(-4, 0), Moved(-4, 0)}, Typed("X"), {Moved(5, 0)}, Typed("Y"), kEnter}), "aXcY",
     KeyEnter, 0, "aXcY......"},
    {"MouseUpAndDownDoNothing", Type::AnyText, 10, "abc", 0,
     Seq({{Moved(0, -2), Moved(0, 3)}, kEnter}), "abc", KeyEnter, 0, "abc......."},
    // Keys without a meaning.
    {"UnknownExtendedKeysBeep", Type::AnyText, 10, "", 0,
     Seq({{K(KeyF1), K(KeyPgUp), K(KeyUp)}, kEnter}), "", KeyEnter, 3, ".........."},
    {"ControlCharactersAreIgnored", Type::AnyText, 10, "", 0,
     Seq({{Ch(1), Ch(9), Ch(3), Ch(0x1F)}, kEnter}), "", KeyEnter, 0, ".........."},
    {"NoBeepWhenSwitchedOff", Type::NoCharacters, 10, "", kNoBeep, Seq({Typed("a1"), kEnter}), "",
     KeyEnter, 0, ".........."},
    // Field types.
    {"Type0TakesNoCharacter", Type::NoCharacters, 10, "x", 0, Seq({Typed("a1.+!NY"), kEnter}), "x",
     KeyEnter, 7, "x........."},
    {"Type1TakesEveryClass", Type::AnyText, 20, "", 0,
     Seq({Typed("aZ 1.+-!~nyNY"), {Ch(0xE1)}, kEnter}), "aZ 1.+-!~nyNY\xE1", KeyEnter, 0,
     "aZ 1.+-!~nyNY\xE1......"},
    {"Type2UpperCases", Type::UpperText, 10, "", 0, Seq({Typed("abn y1"), kEnter}), "ABN Y1",
     KeyEnter, 0, "ABN Y1...."},
    {"Type3YesEndsAtOnce", Type::YesNo, 1, "", 0, Seq({Typed("y")}), "Y", 'Y', 0, "Y"},
    {"Type3TakesOnlyNAndY", Type::YesNo, 1, "", 0, Seq({Typed("a1.n")}), "N", 'N', 3, "N"},
    {"Type3IgnoresIns", Type::YesNo, 1, "N", 0, Seq({{K(KeyIns)}, Typed("y")}), "Y", 'Y', 0, "Y"},
    {"Type4TakesLetters", Type::Letters, 10, "", 0, Seq({Typed("ab n1.+!"), kEnter}), "ab n",
     KeyEnter, 4, "ab n......"},
    {"Type5SignOnlyFirst", Type::Integer, 10, "", 0, Seq({Typed("-12+.a"), kEnter}), "-12",
     KeyEnter, 3, "-12......."},
    {"Type6SignOnlyFirst", Type::LongInteger, 10, "", 0, Seq({Typed("+4-"), kEnter}), "+4",
     KeyEnter, 1, "+4........"},
    {"Type7OnePoint", Type::Real, 10, "", 0, Seq({Typed("-1.5.N"), kEnter}), "-1.5", KeyEnter, 2,
     "-1.5......"},
    {"Type8DigitsOnly", Type::Unsigned, 10, "", 0, Seq({Typed("-7.x"), kEnter}), "7", KeyEnter, 3,
     "7........."},
    {"OtherTypesTakeNothing", Type{9}, 10, "", 0, Seq({Typed("1a"), kEnter}), "", KeyEnter, 2,
     ".........."},
    {"Type11IsMasked", Type::Masked, 10, "", 0, Seq({Typed("pw"), kEnter}), "pw", KeyEnter, 0,
     "\x0F\x0F........"},
    // The value shown at the end.
    {"RightJustifiedNumber", Type::Unsigned, 10, "", kRightJustify, Seq({Typed("42"), kEnter}),
     "42", KeyEnter, 0, "........42"},
    {"RightJustifyIsForNumericTypes", Type::AnyText, 10, "", kRightJustify,
     Seq({Typed("42"), kEnter}), "42", KeyEnter, 0, "42........"},
    {"RightJustifiedOldValueAfterCancel", Type::Unsigned, 10, "7", kRightJustify,
     Seq({Typed("9"), kEsc}), "7", KeyEsc, 0, ".........7"},
    {"ALongTextIsCutToTheField", Type::AnyText, 3, "abcdef", 0, Seq({kEnter}), "abc", KeyEnter, 0,
     "abc"},
    {"ALongOldValueIsShownCutAfterCancel", Type::AnyText, 3, "abcdef", 0, Seq({kEsc}), "abcdef",
     KeyEsc, 0, "abc"},
    // The first-key clear.
    {"FirstKeyClears", Type::AnyText, 10, "old", kClearFirst, Seq({Typed("x"), kEnter}), "x",
     KeyEnter, 0, "x........."},
    {"OnlyTheFirstKeyClears", Type::AnyText, 10, "old", kClearFirst,
     Seq({{K(KeyLeft)}, Typed("x"), kEnter}), "olx", KeyEnter, 0, "olx......."},
    {"ARefusedFirstKeyStillEndsTheClear", Type::Unsigned, 10, "12", kClearFirst,
     Seq({Typed("a3"), kEnter}), "123", KeyEnter, 1, "123......."},
    {"NAndYSkipTheClear", Type::AnyText, 1, "Y", kClearFirst | kInsert, Seq({Typed("N"), kEnter}),
     "Y", KeyEnter, 0, "Y"},
    {"ALetterClearsAFullField", Type::AnyText, 1, "Y", kClearFirst | kInsert,
     Seq({Typed("A"), kEnter}), "A", KeyEnter, 0, "A"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, EditLineTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

class EditLineTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.settings.EditFillChar = '.'; }
  EditorRig rig;
};

TEST_F(EditLineTest, BeepIsA500HzToneOf50Ms) {
  rig.editor.Beep(rig.settings);
  EXPECT_EQ(rig.speaker.tones, (std::vector<RecordedTone>{{500, 50}}));
  rig.settings.EditBeep = false;
  rig.editor.Beep(rig.settings);
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

TEST_F(EditLineTest, TheCallersCursorComesBack) {
  rig.cursor.cursor = {6, 2, 1, 2};  // (3, 7), scan lines 1-2
  rig.Script(Seq({Typed("ab"), kEnter}));
  CountedText<80> text;
  rig.editor.EditLine(rig.settings, 10, 5, 10, 0, 7, Type::AnyText, text);
  EXPECT_EQ(rig.cursor.cursor.row, 6);
  EXPECT_EQ(rig.cursor.cursor.column, 2);
  EXPECT_EQ(rig.cursor.cursor_types.front(), 0x0607) << "overwrite mode shows the underline";
  EXPECT_EQ(rig.cursor.cursor_types.back(), 0x0102);
  // The cursor followed the text: columns 10, 11, 12 of row 5, then home.
  using Move = FakeCursor::Move;
  // Two letters give three stops, one before the first letter and one after each. The whole list
  // is compared, so an extra move fails as well.
  EXPECT_EQ(rig.cursor.moves, (std::vector<Move>{{4, 9}, {4, 10}, {4, 11}, {6, 2}}));
}

// The expected list follows the session in order: half block at the start, underline after the
// first Ins, half block after the second, then the caller's own shape. A cursor that was hidden
// has to come back as 0x2000 to stay hidden.
TEST_F(EditLineTest, InsertModeShowsTheHalfBlockAndInsTogglesIt) {
  rig.settings.EditInsertDefault = true;
  rig.cursor.cursor = {0, 0, 0x20, 0};  // hidden
  rig.Script(Seq({{K(KeyIns), K(KeyIns)}, kEnter}));
  CountedText<80> text;
  rig.editor.EditLine(rig.settings, 10, 5, 10, 0, 7, Type::AnyText, text);
  EXPECT_EQ(rig.cursor.cursor_types, (std::vector<std::uint16_t>{0x0407, 0x0607, 0x0407, 0x2000}));
}

TEST_F(EditLineTest, TheFieldIsDrawnInItsColours) {
  rig.Script(kEnter);
  CountedText<80> text("ab");
  rig.editor.EditLine(rig.settings, 10, 5, 4, 14, 4, Type::AnyText, text);
  // The background is in the high four bits, so 14 on 4 gives 4 * 16 + 14 = 0x4E. The loop covers
  // both the letters and the two filler cells.
  for (int col = 10; col <= 13; ++col)
    EXPECT_EQ(CellAttr(rig.adapter.page, col, 5), 0x4E);
  EXPECT_EQ(CellAttr(rig.adapter.page, 14, 5), 0x07);
}

struct PlaceCase {
  std::uint8_t col, row, width;
  int drawn_col, drawn_row, drawn_width;
};

TEST_F(EditLineTest, TheFieldIsKeptOnTheScreen) {
  // A field that would run past column 80 is moved left: width 10 at column 75 starts at 80 - 10 +
  // 1 = 71. A column or row outside the screen becomes 1 instead. Width 200 becomes 80 cells,
  // which fit only from column 1.
  const PlaceCase cases[] = {
      {75, 5, 10, 71, 5, 10},  // ends in column 80
      {0, 5, 4, 1, 5, 4},     {81, 5, 4, 1, 5, 4},  {10, 0, 4, 10, 1, 4}, {10, 26, 4, 10, 1, 4},
      {1, 25, 80, 1, 25, 80}, {10, 5, 0, 10, 5, 1},  // width 0 is taken as 1
      {10, 5, 200, 1, 5, 80},                        // and a width above 80 as 80
  };
  for (const PlaceCase& c : cases) {
    EditorRig r;
    r.settings.EditFillChar = '.';
    r.Script(kEnter);
    CountedText<80> text;
    r.editor.EditLine(r.settings, c.col, c.row, c.width, 0, 7, Type::AnyText, text);
    EXPECT_EQ(r.Row(c.drawn_row, c.drawn_col, c.drawn_col + c.drawn_width - 1),
              std::string(static_cast<std::size_t>(c.drawn_width), '.'))
        << int{c.col} << "," << int{c.row} << " width " << int{c.width};
    // The value is empty, so each cell of the field shows a dot and the dots on the whole page
    // must add up to the width. This needs the new rig for each case, or earlier fields would be
    // counted too.
    int dots = 0;
    for (int row = 1; row <= 25; ++row)
      for (char ch : r.Row(row))
        dots += ch == '.';
    EXPECT_EQ(dots, c.drawn_width) << "nothing else drawn";
  }
}

TEST_F(EditLineTest, TheCallersCapacityLimitsTheValueShown) {
  rig.Script(Seq({Typed("abcdef"), kEnter}));
  // The field has room for 10 characters but this text for only 4, so the row must end up showing
  // the stored "abcd" and not the six letters typed.
  CountedText<4> text;
  rig.editor.EditLine(rig.settings, 10, 5, 10, 0, 7, Type::AnyText, text);
  EXPECT_EQ(text.view(), "abcd");
  EXPECT_EQ(rig.Row(5, 10, 19), "abcd......");
}

TEST_F(EditLineTest, DefaultSettings) {
  // Three members are spoiled first, so that a reset which fails to write them is noticed.
  EditSettings settings;
  settings.EditFillChar = '#';
  settings.EditTerminators.reset();
  settings.PromptBoxBg = 3;
  ResetEditSettings(settings);
  EXPECT_EQ(settings.EditFillChar, '\xFA');
  EXPECT_TRUE(settings.EditEscAllowed);
  EXPECT_TRUE(settings.EditBeep);
  EXPECT_FALSE(settings.EditInsertDefault);
  EXPECT_FALSE(settings.EditCursorAtStart);
  EXPECT_FALSE(settings.EditRightJustify);
  EXPECT_FALSE(settings.EditClearOnFirstKey);
  EXPECT_EQ(settings.EditTerminators.count(), 2u);
  EXPECT_TRUE(settings.EditTerminators.test(0x0D));
  EXPECT_TRUE(settings.EditTerminators.test(0x85));
  EXPECT_EQ(settings.PromptFieldFg, 0);
  EXPECT_EQ(settings.PromptFieldBg, 7);
  EXPECT_EQ(settings.PromptTextFg, 15);
  EXPECT_EQ(settings.PromptTextBg, 0);
  EXPECT_EQ(settings.PromptBoxFg, 15);
  EXPECT_EQ(settings.PromptBoxBg, 0);
}

// Long random sessions on every field type: whatever the keys, the editor
// writes only its field, keeps its cursor inside it, never holds more than
// the width, and ends on the first terminator.
TEST(EditLineRandom, StaysInsideItsField) {
  const KeyCode extended[] = {KeyLeft, KeyRight, KeyHome, KeyEnd, KeyIns,
                              KeyDel,  KeyAltD,  KeyF1,   KeyUp,  KeyDown};
  // The seed is fixed, so a failing session can be repeated; an added call of next changes all the
  // sessions after it. The shift drops the low bits, which repeat after few steps in such a
  // generator: the lowest one simply alternates.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (const int type_number : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
    const auto type = static_cast<Type>(type_number);
    for (int round = 0; round < 20; ++round) {
      EditorRig rig;
      rig.settings.EditFillChar = '.';
      rig.settings.EditInsertDefault = next(2) == 1;
      rig.settings.EditClearOnFirstKey = next(2) == 1;
      rig.settings.EditCursorAtStart = next(2) == 1;
      rig.settings.EditEscAllowed = false;  // only Enter ends these sessions
      // Widths run from 1 to 12. From column 30 even 12 cells end at column 41, so the field is
      // never moved from the place checked below.
      const auto width = static_cast<std::uint8_t>(1 + next(12));
      std::vector<Input> inputs;
      for (int i = 0; i < 60; ++i) {
        if (next(3) == 0) {
          inputs.push_back(K(extended[next(std::size(extended))]));
        } else {
          std::uint8_t c = static_cast<std::uint8_t>(1 + next(255));
          // Enter would end the session with keys left over, and on the yes/no type so would Y or
          // N in either case. Replacing them leaves the Enter added after the loop as the one that
          // ends the edit.
          if (c == 0x0D || c == 'Y' || c == 'N' || c == 'y' || c == 'n') c = 'a';
          inputs.push_back(Ch(c));
        }
      }
      inputs.push_back(K(KeyEnter));
      rig.Script(inputs);
      FillPage(rig.adapter.page, '#', 0x07);
      // The copy must be made after the fill and before the edit. Against a page of # signs,
      // blanks or fillers written outside the field show up as changes.
      const TextPage before = rig.adapter.page;
      CountedText<80> text("1.5");
      rig.editor.EditLine(rig.settings, 30, 9, width, 0, 7, type, text);

      SCOPED_TRACE("type " + std::to_string(type_number) + " width " + std::to_string(width));
      EXPECT_EQ(rig.editor.LastEditKey, KeyEnter);
      EXPECT_LE(text.size(), width);
      EXPECT_EQ(rig.keyboard.KeysLeft(), 0u);
      // A cell takes two bytes, so i / 2 numbers the cells from 0 along rows of 80. The field at
      // row 9, column 30 starts at cell 8 * 80 + 29 = 669.
      for (std::size_t i = 0; i < before.bytes.size(); i += 2) {
        const auto cell = static_cast<int>(i / 2);
        const bool in_field = cell / 80 == 8 && cell % 80 >= 29 && cell % 80 < 29 + width;
        if (!in_field) {
          ASSERT_EQ(rig.adapter.page.bytes[i], before.bytes[i]) << "cell " << cell;
        }
      }
      // The last move is left out because it returns the cursor to the caller's place. Testing m +
      // 1 against the size, without subtracting from it, keeps an empty list from wrapping to a
      // huge limit.
      for (std::size_t m = 0; m + 1 < rig.cursor.moves.size(); ++m) {
        ASSERT_EQ(rig.cursor.moves[m].row, 8);
        ASSERT_GE(rig.cursor.moves[m].column, 29);
        ASSERT_LT(rig.cursor.moves[m].column, 29 + width);
      }
    }
  }
}

}  // namespace
}  // namespace quento
