#pragma once
// The PC text screen's fixed facts, for the layers that draw on it and for
// the host that shows it: its width, its rows, the bytes of a row, and the
// 16 colours by name. Header only, with no interface in it, so that code
// that only needs the numbers (the host's colour mapping) takes nothing else.

#include <cstddef>
#include <cstdint>

namespace quento {

// Every row has 80 cells, whatever the video mode says.
inline constexpr std::size_t ScreenColumns = 80;
// The rows of an ordinary display. The program counts the rows it has at
// start-up (ScreenRows of the video layer): 25 here, 43 or 50 in the EGA and
// VGA long modes, never more than MaxScreenRows.
inline constexpr std::size_t StandardScreenRows = 25;
inline constexpr std::size_t MaxScreenRows = 50;
// A cell is two bytes (character, attribute), so a row is 160.
inline constexpr std::size_t ScreenRowBytes = ScreenColumns * 2;

// The 16 standard colours of the PC text display. A colour is its number:
// bit 0 blue, bit 1 green, bit 2 red, bit 3 bright. An attribute byte takes
// one as its foreground and one as its background, where bit 3 is the blink
// bit (MakeAttr). Plain bytes, so that settings and the writers' arguments
// keep their type.
struct PcColour {
  static constexpr std::uint8_t Black = 0;
  static constexpr std::uint8_t Blue = 1;
  static constexpr std::uint8_t Green = 2;
  static constexpr std::uint8_t Cyan = 3;
  static constexpr std::uint8_t Red = 4;
  static constexpr std::uint8_t Magenta = 5;
  static constexpr std::uint8_t Brown = 6;
  static constexpr std::uint8_t LightGrey = 7;
  static constexpr std::uint8_t DarkGrey = 8;
  static constexpr std::uint8_t LightBlue = 9;
  static constexpr std::uint8_t LightGreen = 10;
  static constexpr std::uint8_t LightCyan = 11;
  static constexpr std::uint8_t LightRed = 12;
  static constexpr std::uint8_t LightMagenta = 13;
  static constexpr std::uint8_t Yellow = 14;
  static constexpr std::uint8_t White = 15;
};

}  // namespace quento
