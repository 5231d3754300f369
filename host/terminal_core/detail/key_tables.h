#pragma once
// The constant tables of the key decoder: which terminal spelling names which
// key, and which PC scan code each key gives with Shift, Ctrl or Alt held.
// Scan codes are those of the PC keyboard as INT 16h reports them.

#include <array>
#include <cstdint>
#include <optional>

namespace quento::keys {

// The keys that terminals send as escape sequences.
enum class NamedKey : std::uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  ShiftTab,
};

// The scan codes of one key: alone (or with Shift where the PC has no
// shifted code of its own), with Shift, with Ctrl, with Alt.
struct ModifiedScans {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey. The PC gives Shift with a cursor key the key's own
// scan code; Ctrl-Up/Down/Ins/Del and the Alt cursor keys are the codes of
// the enhanced keyboard.
inline constexpr std::array<ModifiedScans, 23> NamedKeyScans{{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x0F, 0x0F},  // ShiftTab
}};

// Modifier bits as xterm counts them in "CSI 1 ; m X": m = 1 + bits.
inline constexpr int ModShift = 1;
inline constexpr int ModAlt = 2;
inline constexpr int ModCtrl = 4;
inline constexpr int ModMeta = 8;

// "CSI n ~" (xterm, tmux, the Linux console and rxvt): n and its key. Codes
// 25-34 are F13-F20, which the Linux console and rxvt send for Shift-F3 to
// Shift-F10 (Shift-F1 and Shift-F2 arrive as F11 and F12 there).
struct TildeKey {
  int number;
  NamedKey key;
  int mods;
};
inline constexpr std::array<TildeKey, 28> TildeKeys{{
    {1, NamedKey::Home, 0},        {2, NamedKey::Ins, 0},        {3, NamedKey::Del, 0},
    {4, NamedKey::End, 0},         {5, NamedKey::PgUp, 0},       {6, NamedKey::PgDn, 0},
    {7, NamedKey::Home, 0},        {8, NamedKey::End, 0},        {11, NamedKey::F1, 0},
    {12, NamedKey::F2, 0},         {13, NamedKey::F3, 0},        {14, NamedKey::F4, 0},
    {15, NamedKey::F5, 0},         {17, NamedKey::F6, 0},        {18, NamedKey::F7, 0},
    {19, NamedKey::F8, 0},         {20, NamedKey::F9, 0},        {21, NamedKey::F10, 0},
    {23, NamedKey::F11, 0},        {24, NamedKey::F12, 0},       {25, NamedKey::F3, ModShift},
    {26, NamedKey::F4, ModShift},  {28, NamedKey::F5, ModShift}, {29, NamedKey::F6, ModShift},
    {31, NamedKey::F7, ModShift},  {32, NamedKey::F8, ModShift}, {33, NamedKey::F9, ModShift},
    {34, NamedKey::F10, ModShift},
}};

// A final byte and its key, for "CSI [1;m] X" and "SS3 [m] X". Lower-case
// arrows are rxvt's: Shift with CSI, Ctrl with SS3.
struct FinalKey {
  char final;
  NamedKey key;
  int mods;
};
inline constexpr std::array<FinalKey, 15> CsiFinalKeys{{
    {'A', NamedKey::Up, 0},
    {'B', NamedKey::Down, 0},
    {'C', NamedKey::Right, 0},
    {'D', NamedKey::Left, 0},
    {'H', NamedKey::Home, 0},
    {'F', NamedKey::End, 0},
    {'P', NamedKey::F1, 0},
    {'Q', NamedKey::F2, 0},
    {'R', NamedKey::F3, 0},
    {'S', NamedKey::F4, 0},
    {'Z', NamedKey::ShiftTab, 0},
    {'a', NamedKey::Up, ModShift},
    {'b', NamedKey::Down, ModShift},
    {'c', NamedKey::Right, ModShift},
    {'d', NamedKey::Left, ModShift},
}};
inline constexpr std::array<FinalKey, 14> Ss3FinalKeys{{
    {'A', NamedKey::Up, 0},
    {'B', NamedKey::Down, 0},
    {'C', NamedKey::Right, 0},
    {'D', NamedKey::Left, 0},
    {'H', NamedKey::Home, 0},
    {'F', NamedKey::End, 0},
    {'P', NamedKey::F1, 0},
    {'Q', NamedKey::F2, 0},
    {'R', NamedKey::F3, 0},
    {'S', NamedKey::F4, 0},
    {'a', NamedKey::Up, ModCtrl},
    {'b', NamedKey::Down, ModCtrl},
    {'c', NamedKey::Right, ModCtrl},
    {'d', NamedKey::Left, ModCtrl},
}};

// The Linux console's F1-F5: "CSI [ A" to "CSI [ E".
inline constexpr char LinuxF1Final = 'A';
inline constexpr char LinuxF5Final = 'E';

// The keypad in application mode ("SS3 X"): the plain character it stands for.
struct KeypadKey {
  char final;
  char character;
};
inline constexpr std::array<KeypadKey, 18> KeypadKeys{{
    {'M', '\r'},
    {'X', '='},
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
}};

// Alt with a character key: the scan code the PC gives (Alt-letters by the
// PC keyboard's rows, Alt-digits 78h-81h, and the enhanced keyboard's
// Alt-punctuation). Upper-case letters give the same code as lower-case.
[[nodiscard]] constexpr std::optional<std::uint8_t> AltScan(char ch) {
  constexpr char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  // rows[i] is the key of scan code 10h + i.
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (std::size_t i = 0; i + 1 < sizeof rows; ++i) {
    if (rows[i] != '\0' && rows[i] == ch) return static_cast<std::uint8_t>(0x10 + i);
  }
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(0x78 + (ch - '1'));
  switch (ch) {
    case '0':
      return 0x81;
    case '-':
      return 0x82;
    case '=':
      return 0x83;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case '`':
      return 0x29;
    case '\\':
      return 0x2B;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    default:
      return std::nullopt;
  }
}

// Alt with a control key: Alt-Esc, Alt-Backspace, Alt-Tab, Alt-Enter; and
// Ctrl-Tab, all of the enhanced keyboard.
inline constexpr std::uint8_t AltEscScan = 0x01;
inline constexpr std::uint8_t AltBackspaceScan = 0x0E;
inline constexpr std::uint8_t AltTabScan = 0xA5;
inline constexpr std::uint8_t AltEnterScan = 0x1C;
inline constexpr std::uint8_t CtrlTabScan = 0x94;

// Ctrl-2 (NUL from the terminal): character 0 with scan code 03h, as the PC
// gives it.
inline constexpr std::uint8_t CtrlTwoScan = 0x03;

}  // namespace quento::keys
