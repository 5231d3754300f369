#pragma once
// The translation of the scan code of an extended key (the keyboard gives
// character 0, then the scan code s) into a key code.
//
//   s + 80h  for s = 0Fh, 10h-19h, 1Eh-26h, 2Ch-32h, 3Bh-44h, 47h-49h, 4Bh,
//            4Dh and 4Fh-7Fh;
//   s + 6    for s = 80h-8Ch (Alt-9 .. F12 and the F11/F12 family);
//   dropped  for every other scan code.
//
// Worked examples: Up (48h) -> C8h KeyUp; F11 (85h) -> 8Bh KeyF11; Ctrl-2
// (03h) and keypad 5 (4Ch) are dropped. No extended key yields a code below
// 86h, so 0 can mark a dropped scan code.

#include <array>
#include <cstdint>
#include <optional>

#include "screen/key_codes.h"

namespace quento {

// One run of scan codes that is kept, and what is added to each.
struct ScanRange {
  std::uint8_t first;
  std::uint8_t last;
  std::uint8_t add;
};

inline constexpr std::array<ScanRange, 10> KeptScanRanges{{
    {0x0F, 0x0F, 0x80},  // Shift-Tab
    {0x10, 0x19, 0x80},  // Alt Q-P
    {0x1E, 0x26, 0x80},  // Alt A-L
    {0x2C, 0x32, 0x80},  // Alt Z-M
    {0x3B, 0x44, 0x80},  // F1-F10
    {0x47, 0x49, 0x80},  // Home, Up, PgUp
    {0x4B, 0x4B, 0x80},  // Left
    {0x4D, 0x4D, 0x80},  // Right
    {0x4F, 0x7F, 0x80},  // End .. Alt-8
    {0x80, 0x8C, 0x06},  // Alt-9 .. Alt-F12
}};

// 256 entries: the key code of each scan code, 0 where it is dropped.
inline constexpr std::array<KeyCode, 256> ScanCodeTable = [] {
  std::array<KeyCode, 256> table{};
  for (const ScanRange& r : KeptScanRanges) {
    for (int s = r.first; s <= r.last; ++s) {
      table[static_cast<std::size_t>(s)] = static_cast<KeyCode>(s + r.add);
    }
  }
  return table;
}();

// The key code of an extended key's scan code, or nothing when it is dropped.
[[nodiscard]] constexpr std::optional<KeyCode> TranslateScanCode(std::uint8_t scan) {
  const KeyCode code = ScanCodeTable[scan];
  if (code == 0) return std::nullopt;
  return code;
}

static_assert(ScanCodeTable[0x48] == KeyUp);
static_assert(ScanCodeTable[0x0F] == KeyShiftTab);
static_assert(ScanCodeTable[0x85] == KeyF11);
static_assert(ScanCodeTable[0x7F] == KeyAlt8);
static_assert(ScanCodeTable[0x03] == 0 && ScanCodeTable[0x8D] == 0);

}  // namespace quento
