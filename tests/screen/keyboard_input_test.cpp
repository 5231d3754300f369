#include "screen/keyboard_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "tests/fakes/manual_clock.h"
#include "tests/fakes/scripted_keyboard.h"

namespace quento {
namespace {

constexpr std::uint16_t kNone = 0;
constexpr std::uint16_t kLeft = 1;
constexpr std::uint16_t kRight = 2;
constexpr std::uint16_t kBoth = 3;

// Where the parked pointer stands: the last pixel of 1-based cell (40, 13).
const std::pair<std::uint16_t, std::uint16_t> kParked{319, 103};

class GetKeyTest : public ::testing::Test {
 protected:
  // A mouse as a normal run has it: thresholds 1 (rows) and 3 (columns).
  void WithMouse() {
    input.Start();
    ASSERT_TRUE(input.MousePresent);
    input.MouseColThreshold = 3;
  }
  // A reading at 0-based cell (col, row), at the cell's first pixel.
  void MouseAt(std::uint16_t buttons, int col, int row) {
    mouse.Add(buttons, static_cast<std::uint16_t>(col * 8), static_cast<std::uint16_t>(row * 8));
  }
  void MouseStill(std::uint16_t buttons = kNone) { MouseAt(buttons, 39, 12); }

  ScriptedKeyboard keyboard;
  ScriptedMouse mouse;
  ManualClock clock;
  KeyboardInput input{keyboard, mouse, clock};
};

TEST_F(GetKeyTest, WithoutAMouseKeysAreReadAlone) {
  mouse.vector_installed = false;
  input.Start();
  EXPECT_FALSE(input.MousePresent);
  EXPECT_EQ(mouse.resets, 0);
  keyboard.Add({Key(KeyUp), Key('a')});
  EXPECT_EQ(input.GetKey(), KeyUp);
  EXPECT_TRUE(input.LastKeyExtended);
  EXPECT_EQ(input.GetKey(), 0x61);
  EXPECT_FALSE(input.LastKeyExtended);
  EXPECT_EQ(mouse.state_reads, 0);
  EXPECT_TRUE(mouse.positions.empty());
}

TEST_F(GetKeyTest, MouseDetection) {
  struct Case {
    bool vector;
    std::uint16_t reset;
    bool present;
    int resets;
  };
  for (const Case c : {Case{false, 0xFFFF, false, 0}, Case{true, 0, false, 1},
                       Case{true, 0xFFFF, true, 1}, Case{true, 2, true, 1}}) {
    ScriptedMouse m;
    m.vector_installed = c.vector;
    m.reset_answer = c.reset;
    KeyboardInput in(keyboard, m, clock);
    in.Start();
    EXPECT_EQ(in.MousePresent, c.present);
    EXPECT_EQ(m.resets, c.resets);
    EXPECT_EQ(in.MouseRowThreshold, c.present ? 1 : 0);
    EXPECT_EQ(in.MouseColThreshold, c.present ? 1 : 0);
  }
}

TEST_F(GetKeyTest, ACharacterAbove7FIsPlainAndTheRightButtonIsNot) {
  WithMouse();
  keyboard.Add(Keystroke{0x84, 0x00});
  EXPECT_EQ(input.GetKey(), 0x84);
  EXPECT_FALSE(input.LastKeyExtended);
  MouseStill(kRight);
  EXPECT_EQ(input.GetKey(), MouseRightButton);
  EXPECT_TRUE(input.LastKeyExtended);
}

TEST_F(GetKeyTest, DroppedScanCodesAreReadPastWithoutPollingTheMouse) {
  WithMouse();
  // Ctrl-2 (scan 03h) and keypad 5 (4Ch) give nothing; the mouse moves
  // meanwhile, but only the keyboard can end this wait.
  keyboard.Add({Scan(0x03), Scan(0x4C), Key('x')});
  MouseStill();
  MouseAt(kNone, 39, 2);
  EXPECT_EQ(input.GetKey(), 'x');
  EXPECT_EQ(mouse.state_reads, 1);
}

TEST_F(GetKeyTest, TheF11F12FamilyIsNeverDelivered) {
  // F11, F12, Shift-, Ctrl- and Alt-F11/F12 (scan codes 85h-8Ch): the
  // keyboard service drops them, so Alt-F11 never reads as Alt-W (91h)
  // and Ctrl-F11 never as Shift-Tab (8Fh).
  for (std::uint8_t scan = 0x85; scan <= 0x8C; ++scan) {
    ScriptedKeyboard keys;
    KeyboardInput in(keys, mouse, clock);
    keys.Add({Scan(scan), Key('x')});
    EXPECT_EQ(in.GetKey(), 'x') << std::hex << int{scan};
    EXPECT_FALSE(in.LastKeyExtended);
  }
  // Alt-9 .. Ctrl-PgUp, just below the family, are delivered.
  keyboard.Add({Scan(0x84), Scan(0x80)});
  EXPECT_EQ(input.GetKey(), KeyCtrlPgUp);
  EXPECT_EQ(input.GetKey(), KeyAlt9);
}

TEST_F(GetKeyTest, AnF11DoesNotEndTheWaitForTheMouse) {
  // Unlike a dropped scan code, which the key reader reads past without
  // polling the mouse, a key the service never delivers was never there.
  WithMouse();
  keyboard.Add({Scan(0x85)});
  MouseStill();
  MouseAt(kNone, 39, 2);
  keyboard.AddIdle(1).Add(Key('x'));
  EXPECT_EQ(input.GetKey(), MouseUp);
  EXPECT_EQ(input.GetKey(), 'x');
}

TEST_F(GetKeyTest, CtrlBreakReadsAsCtrlC) {
  keyboard.Add({Keystroke{0, 0}, Key('z')});
  EXPECT_EQ(input.GetKey(), 3);
  EXPECT_FALSE(input.LastKeyExtended);
  EXPECT_EQ(input.GetKey(), 'z');
}

TEST_F(GetKeyTest, AButtonPausesAndDrainsItsPressCount) {
  WithMouse();
  MouseStill(kLeft);
  mouse.press_counts[0] = {3, 1};
  EXPECT_EQ(input.GetKey(), MouseLeftButton);
  EXPECT_TRUE(input.LastKeyExtended);
  EXPECT_EQ(clock.delays, std::vector<unsigned>{200});
  EXPECT_EQ(mouse.press_queries, (std::vector<std::uint16_t>{0, 0, 0}));

  MouseStill(kRight);
  mouse.press_counts[1] = {1};
  EXPECT_EQ(input.GetKey(), MouseRightButton);
  EXPECT_EQ(clock.delays, (std::vector<unsigned>{200, 200}));
  EXPECT_EQ(mouse.press_queries, (std::vector<std::uint16_t>{0, 0, 0, 1, 1}));
  EXPECT_EQ(keyboard.polls, 0) << "a mouse code ends the wait before the keyboard is asked";
}

TEST_F(GetKeyTest, AMovementReplacesAButtonOfTheSamePass) {
  WithMouse();
  MouseAt(kLeft, 39, 15);  // three rows down
  EXPECT_EQ(input.GetKey(), MouseDown);
  EXPECT_EQ(clock.delays, std::vector<unsigned>{200}) << "the button's pause still happens";
}

TEST_F(GetKeyTest, BothButtonsTogetherGiveNothing) {
  WithMouse();
  MouseStill(kBoth);
  MouseStill(kBoth);
  keyboard.AddIdle(2).Add(Key(KeyEnter));
  EXPECT_EQ(input.GetKey(), KeyEnter);
  EXPECT_FALSE(input.LastKeyExtended);
  EXPECT_EQ(mouse.state_reads, 3);
  EXPECT_TRUE(clock.delays.empty());
}

struct MoveCase {
  int col;  // 0-based cell read back
  int row;
  std::int16_t row_threshold;
  std::int16_t col_threshold;
  std::optional<KeyCode> code;
};

class MouseMoveTest : public GetKeyTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MouseMoveTest, ThresholdsAroundTheCentre) {
  const MoveCase c = GetParam();
  input.Start();
  input.MouseRowThreshold = c.row_threshold;
  input.MouseColThreshold = c.col_threshold;
  MouseAt(kNone, c.col, c.row);
  keyboard.Add(Key('k'));  // answers when the movement gives nothing
  const KeyCode k = input.GetKey();
  if (c.code) {
    EXPECT_EQ(k, *c.code);
    EXPECT_TRUE(input.LastKeyExtended);
    EXPECT_EQ(keyboard.KeysLeft(), 1u);
  } else {
    EXPECT_EQ(k, 'k');
  }
}

// Normal run: the parked pointer reads (39, 12); up reacts at row 11, down
// at row 15, left at column 36, right at column 44. Down wins over right,
// up over left.
INSTANTIATE_TEST_SUITE_P(
    Moves, MouseMoveTest,
    ::testing::Values(MoveCase{39, 12, 1, 3, std::nullopt}, MoveCase{39, 11, 1, 3, MouseUp},
                      MoveCase{39, 0, 1, 3, MouseUp}, MoveCase{39, 13, 1, 3, std::nullopt},
                      MoveCase{39, 14, 1, 3, std::nullopt}, MoveCase{39, 15, 1, 3, MouseDown},
                      MoveCase{37, 12, 1, 3, std::nullopt}, MoveCase{36, 12, 1, 3, MouseLeft},
                      MoveCase{43, 12, 1, 3, std::nullopt}, MoveCase{44, 12, 1, 3, MouseRight},
                      MoveCase{79, 24, 1, 3, MouseDown}, MoveCase{0, 0, 1, 3, MouseUp},
                      MoveCase{0, 12, 1, 3, MouseLeft},
                      // Thresholds 1 and 1, before the picker raises the column one.
                      MoveCase{38, 12, 1, 1, MouseLeft}, MoveCase{42, 12, 1, 1, MouseRight},
                      MoveCase{41, 12, 1, 1, std::nullopt}));

TEST_F(GetKeyTest, AKeyTypedWithAMouseCodeStaysQueued) {
  WithMouse();
  keyboard.Add(Key('k'));
  MouseAt(kNone, 39, 10);
  EXPECT_EQ(input.GetKey(), MouseUp);
  EXPECT_EQ(keyboard.KeysLeft(), 1u);
  EXPECT_EQ(input.GetKey(), 'k');
  EXPECT_FALSE(input.LastKeyExtended);
}

TEST_F(GetKeyTest, ThePointerIsParkedOnEveryCall) {
  WithMouse();
  keyboard.Add({Key('a'), Key('b'), Key('c')});
  MouseAt(kNone, 39, 9);  // the parking is not undone by a movement
  for (int i = 0; i < 4; ++i)
    (void)input.GetKey();
  using Positions = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
  EXPECT_EQ(mouse.positions, Positions(4, kParked));
}

TEST_F(GetKeyTest, HoldingStillProducesNothingAndAHeldButtonRepeats) {
  WithMouse();
  // Between the polls the pointer rests where it was parked.
  keyboard.AddIdle(5).Add(Key('q'));
  EXPECT_EQ(input.GetKey(), 'q');
  EXPECT_EQ(mouse.state_reads, 6);
  for (int i = 0; i < 3; ++i) {
    MouseStill(kLeft);
    EXPECT_EQ(input.GetKey(), MouseLeftButton);
  }
  EXPECT_EQ(clock.delays, std::vector<unsigned>(3, 200));
}

TEST_F(GetKeyTest, MouseServicesInCells) {
  mouse.Add(0x07, 17, 200);  // upper button bits are not ours
  const MouseCellState s = input.ReadMouseState();
  EXPECT_EQ(s.button, 3);
  EXPECT_EQ(s.col, 2);
  EXPECT_EQ(s.row, 25);
  input.SetMousePos(1, 1);
  input.SetMousePos(80, 25);
  EXPECT_EQ(mouse.positions,
            (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{7, 7}, {639, 199}}));
  const MouseCellState back = input.ReadMouseState();
  EXPECT_EQ(back.col, 79);
  EXPECT_EQ(back.row, 24);
  mouse.press_counts[1] = {2};
  EXPECT_TRUE(input.MousePressedSince(1));
  EXPECT_FALSE(input.MousePressedSince(1));
}

}  // namespace
}  // namespace quento
