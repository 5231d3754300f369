#include "screen/scan_codes.h"

#include <gtest/gtest.h>

#include <optional>

#include "screen/keyboard_input.h"
#include "tests/fakes/manual_clock.h"
#include "tests/fakes/scripted_keyboard.h"

namespace quento {
namespace {

// Each run of scan codes with what the rule makes of it, written out here on
// its own so that the table is checked against it, every code of every run.
enum class Rule { Plus80, Plus6, Dropped };
struct ScanRun {
  int first;
  int last;
  Rule rule;
};
constexpr ScanRun kRuns[] = {
    {0x00, 0x0E, Rule::Dropped}, {0x0F, 0x0F, Rule::Plus80},  {0x10, 0x19, Rule::Plus80},
    {0x1A, 0x1D, Rule::Dropped}, {0x1E, 0x26, Rule::Plus80},  {0x27, 0x2B, Rule::Dropped},
    {0x2C, 0x32, Rule::Plus80},  {0x33, 0x3A, Rule::Dropped}, {0x3B, 0x44, Rule::Plus80},
    {0x45, 0x46, Rule::Dropped}, {0x47, 0x49, Rule::Plus80},  {0x4A, 0x4A, Rule::Dropped},
    {0x4B, 0x4B, Rule::Plus80},  {0x4C, 0x4C, Rule::Dropped}, {0x4D, 0x4D, Rule::Plus80},
    {0x4E, 0x4E, Rule::Dropped}, {0x4F, 0x7F, Rule::Plus80},  {0x80, 0x8C, Rule::Plus6},
    {0x8D, 0xFF, Rule::Dropped},
};

std::optional<KeyCode> Expected(int scan, Rule rule) {
  switch (rule) {
    case Rule::Plus80:
      return static_cast<KeyCode>(scan + 0x80);
    case Rule::Plus6:
      return static_cast<KeyCode>(scan + 6);
    case Rule::Dropped:
      return std::nullopt;
  }
  return std::nullopt;
}

TEST(ScanCodes, EveryCodeOfEveryRun) {
  int covered = 0;
  for (const ScanRun& run : kRuns) {
    for (int s = run.first; s <= run.last; ++s, ++covered) {
      EXPECT_EQ(TranslateScanCode(static_cast<std::uint8_t>(s)), Expected(s, run.rule))
          << "scan code " << std::hex << s;
    }
  }
  EXPECT_EQ(covered, 256);
}

TEST(ScanCodes, NoExtendedKeyGivesAMouseCode) {
  for (int s = 0; s < 256; ++s) {
    const auto code = TranslateScanCode(static_cast<std::uint8_t>(s));
    if (code) {
      EXPECT_GE(*code, 0x86) << "scan code " << std::hex << s;
    }
  }
}

TEST(ScanCodes, NamedKeys) {
  struct Named {
    std::uint8_t scan;
    KeyCode code;
  };
  const Named named[] = {
      {0x0F, KeyShiftTab},  {0x10, KeyAltQ},      {0x19, KeyAltP},     {0x1E, KeyAltA},
      {0x26, KeyAltL},      {0x2C, KeyAltZ},      {0x32, KeyAltM},     {0x3B, KeyF1},
      {0x44, KeyF10},       {0x47, KeyHome},      {0x48, KeyUp},       {0x49, KeyPgUp},
      {0x4B, KeyLeft},      {0x4D, KeyRight},     {0x4F, KeyEnd},      {0x50, KeyDown},
      {0x51, KeyPgDn},      {0x52, KeyIns},       {0x53, KeyDel},      {0x54, KeyShiftF1},
      {0x5D, KeyShiftF10},  {0x5E, KeyCtrlF1},    {0x67, KeyCtrlF10},  {0x68, KeyAltF1},
      {0x71, KeyAltF10},    {0x72, KeyCtrlPrtSc}, {0x73, KeyCtrlLeft}, {0x74, KeyCtrlRight},
      {0x75, KeyCtrlEnd},   {0x76, KeyCtrlPgDn},  {0x77, KeyCtrlHome}, {0x78, KeyAlt1},
      {0x7F, KeyAlt8},      {0x80, KeyAlt9},      {0x81, KeyAlt0},     {0x82, KeyAltMinus},
      {0x83, KeyAltEquals}, {0x84, KeyCtrlPgUp},  {0x85, KeyF11},      {0x86, KeyF12},
      {0x89, KeyShiftTab},  // Ctrl-F11 shares Shift-Tab's code
  };
  for (const Named& n : named) {
    EXPECT_EQ(TranslateScanCode(n.scan), n.code) << "scan code " << std::hex << int{n.scan};
    EXPECT_EQ(Key(n.code).scan == n.scan, n.scan != 0x89) << "the fake's Key() inverts the table";
  }
}

// Through GetKey: the first and last key of each run; GetKey reads past the
// dropped ones.
TEST(ScanCodes, GetKeyReadsPastEveryDroppedRun) {
  ScriptedKeyboard keyboard;
  for (const ScanRun& run : kRuns) {
    // Scan code 0 with character 0 is Ctrl-Break, not an extended key.
    keyboard.Add(Scan(static_cast<std::uint8_t>(run.first == 0 ? 1 : run.first)));
    keyboard.Add(Scan(static_cast<std::uint8_t>(run.last)));
  }
  keyboard.Add(Key('.'));
  ScriptedMouse mouse;
  ManualClock clock;
  KeyboardInput input(keyboard, mouse, clock);
  // The keyboard service never delivers the F11/F12 family (85h-8Ch), so
  // the last code of the 80h-8Ch run never reaches the translation there.
  const auto delivered = [](int scan) { return scan < 0x85 || scan > 0x8C; };
  for (const ScanRun& run : kRuns) {
    if (run.rule == Rule::Dropped) continue;
    EXPECT_EQ(input.GetKey(), *Expected(run.first, run.rule));
    EXPECT_TRUE(input.LastKeyExtended);
    if (delivered(run.last)) {
      EXPECT_EQ(input.GetKey(), *Expected(run.last, run.rule));
    }
  }
  EXPECT_EQ(input.GetKey(), '.');
  EXPECT_FALSE(input.LastKeyExtended);
  EXPECT_EQ(keyboard.KeysLeft(), 0u);
}

}  // namespace
}  // namespace quento
