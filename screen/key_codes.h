/*
 * Gives names to the one-byte codes that KeyboardInput::GetKey returns and that the line editor
 * compares against its terminators. Plain characters pass through unchanged, PollMouse produces
 * the mouse codes, and TranslateScanCode turns the scan code of an extended key into one of the
 * higher values. The byte alone is ambiguous from 80h up: a typed character C8h has the same value
 * as KeyUp, so a caller must also look at LastKeyExtended, which each GetKey call sets anew. The
 * values are tied to KeptScanRanges, and a change here must be matched there.
 */
#pragma once
// Key codes as GetKey returns them: plain characters as they are, extended
// keys from 86h upwards, mouse codes 80h-85h.

#include <cstdint>

namespace quento {

using KeyCode = std::uint8_t;

// Plain characters.
inline constexpr KeyCode KeyBackspace = 0x08;
inline constexpr KeyCode KeyTab = 0x09;
inline constexpr KeyCode KeyEnter = 0x0D;
// As a terminator this is the one code that makes EditField cancel rather than accept.
inline constexpr KeyCode KeyEsc = 0x1B;
inline constexpr KeyCode KeySpace = 0x20;

// Mouse codes.
inline constexpr KeyCode MouseUp = 0x80;
inline constexpr KeyCode MouseDown = 0x81;
inline constexpr KeyCode MouseLeft = 0x82;
inline constexpr KeyCode MouseRight = 0x83;
// PollMouse gives a button code only when one button is held alone; with both down the reading is
// 3 and neither code results.
inline constexpr KeyCode MouseRightButton = 0x84;
inline constexpr KeyCode MouseLeftButton = 0x85;

// A code in the mouse's range. Such a code means the mouse only when GetKey
// says so (LastKeyExtended); typed, it is a letter (84h is ä, 85h à).
[[nodiscard]] constexpr bool IsMouseCode(KeyCode k) {
  // Relies on the six mouse codes being contiguous, with MouseUp lowest and MouseLeftButton
  // highest; 86h is already KeyAlt9.
  return k >= MouseUp && k <= MouseLeftButton;
}

// Extended keys (scan code + 80h, or + 6 for scan codes 80h-8Ch).
inline constexpr KeyCode KeyAlt9 = 0x86;
inline constexpr KeyCode KeyAlt0 = 0x87;
inline constexpr KeyCode KeyAltMinus = 0x88;
inline constexpr KeyCode KeyAltEquals = 0x89;
inline constexpr KeyCode KeyCtrlPgUp = 0x8A;
inline constexpr KeyCode KeyF11 = 0x8B;
inline constexpr KeyCode KeyF12 = 0x8C;
// Scan code 0Fh + 80h. Scan code 89h + 6 would also give 8Fh, but KeyboardInput drops that family
// before translation.
inline constexpr KeyCode KeyShiftTab = 0x8F;
inline constexpr KeyCode KeyAltQ = 0x90;
inline constexpr KeyCode KeyAltW = 0x91;
inline constexpr KeyCode KeyAltE = 0x92;
inline constexpr KeyCode KeyAltR = 0x93;
inline constexpr KeyCode KeyAltT = 0x94;
inline constexpr KeyCode KeyAltY = 0x95;
inline constexpr KeyCode KeyAltU = 0x96;
inline constexpr KeyCode KeyAltI = 0x97;
inline constexpr KeyCode KeyAltO = 0x98;
inline constexpr KeyCode KeyAltP = 0x99;
// Codes 9Ah-9Dh are skipped because scan codes 1Ah-1Dh are dropped.
inline constexpr KeyCode KeyAltA = 0x9E;
inline constexpr KeyCode KeyAltS = 0x9F;
inline constexpr KeyCode KeyAltD = 0xA0;
inline constexpr KeyCode KeyAltF = 0xA1;
inline constexpr KeyCode KeyAltG = 0xA2;
inline constexpr KeyCode KeyAltH = 0xA3;
inline constexpr KeyCode KeyAltJ = 0xA4;
inline constexpr KeyCode KeyAltK = 0xA5;
inline constexpr KeyCode KeyAltL = 0xA6;
inline constexpr KeyCode KeyAltZ = 0xAC;
inline constexpr KeyCode KeyAltX = 0xAD;
inline constexpr KeyCode KeyAltC = 0xAE;
inline constexpr KeyCode KeyAltV = 0xAF;
inline constexpr KeyCode KeyAltB = 0xB0;
inline constexpr KeyCode KeyAltN = 0xB1;
inline constexpr KeyCode KeyAltM = 0xB2;
inline constexpr KeyCode KeyF1 = 0xBB;
inline constexpr KeyCode KeyF2 = 0xBC;
inline constexpr KeyCode KeyF3 = 0xBD;
inline constexpr KeyCode KeyF4 = 0xBE;
inline constexpr KeyCode KeyF5 = 0xBF;
inline constexpr KeyCode KeyF6 = 0xC0;
inline constexpr KeyCode KeyF7 = 0xC1;
inline constexpr KeyCode KeyF8 = 0xC2;
inline constexpr KeyCode KeyF9 = 0xC3;
inline constexpr KeyCode KeyF10 = 0xC4;
inline constexpr KeyCode KeyHome = 0xC7;
inline constexpr KeyCode KeyUp = 0xC8;
inline constexpr KeyCode KeyPgUp = 0xC9;
inline constexpr KeyCode KeyLeft = 0xCB;
inline constexpr KeyCode KeyRight = 0xCD;
inline constexpr KeyCode KeyEnd = 0xCF;
inline constexpr KeyCode KeyDown = 0xD0;
inline constexpr KeyCode KeyPgDn = 0xD1;
inline constexpr KeyCode KeyIns = 0xD2;
inline constexpr KeyCode KeyDel = 0xD3;
inline constexpr KeyCode KeyShiftF1 = 0xD4;
// The codes between KeyShiftF1 and this one are returned too, though unnamed: Shift-F5 is D8h.
inline constexpr KeyCode KeyShiftF10 = 0xDD;
inline constexpr KeyCode KeyCtrlF1 = 0xDE;
inline constexpr KeyCode KeyCtrlF10 = 0xE7;
inline constexpr KeyCode KeyAltF1 = 0xE8;
inline constexpr KeyCode KeyAltF10 = 0xF1;
inline constexpr KeyCode KeyCtrlPrtSc = 0xF2;
inline constexpr KeyCode KeyCtrlLeft = 0xF3;
inline constexpr KeyCode KeyCtrlRight = 0xF4;
inline constexpr KeyCode KeyCtrlEnd = 0xF5;
inline constexpr KeyCode KeyCtrlPgDn = 0xF6;
inline constexpr KeyCode KeyCtrlHome = 0xF7;
inline constexpr KeyCode KeyAlt1 = 0xF8;
// Scan code 7Fh + 80h fills the byte; 80h + 80h would wrap to 0, the mark of a dropped key, so
// Alt-9 onwards adds 6 instead.
inline constexpr KeyCode KeyAlt8 = 0xFF;

}  // namespace quento
