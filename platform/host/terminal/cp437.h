#pragma once
// Code page 437, the PC's character set: each of the 256 codes as the glyph
// the PC shows, in Unicode, and back; and the plain form of each glyph for a
// terminal that is not UTF-8.

#include <cstdint>
#include <optional>
#include <string>

namespace quento {

// The glyph of a code as the PC shows it. 0x00 and 0xFF show as blanks
// (U+0020 and U+00A0); 0x01-0x1F and 0x7F are the PC's symbols.
[[nodiscard]] char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is this character, if there is one. Besides the exact
// glyphs, the plain ASCII control codes' look-alikes are not guessed at:
// U+0000-U+001F have no code (they are keys, not glyphs).
[[nodiscard]] std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// The UTF-8 bytes of a code's glyph.
[[nodiscard]] std::string Cp437ToUtf8(std::uint8_t code);

// How a code is drawn on a terminal that is not UTF-8: a printable ASCII
// character, or a character of the DEC special graphics set (shown between
// ESC ( 0 and ESC ( B) for the box pieces and blocks.
struct PlainGlyph {
  char ch = ' ';
  bool line_drawing = false;  // ch is from the DEC special graphics set
};
[[nodiscard]] PlainGlyph Cp437ToPlain(std::uint8_t code);

}  // namespace quento
