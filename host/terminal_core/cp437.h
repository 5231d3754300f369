#pragma once
// Code page 437 on the terminal: the code of a typed character, and the
// plain form of each glyph for a terminal that is not UTF-8. (The glyphs
// themselves are in textfmt/cp437.h.)

#include <cstdint>
#include <optional>

namespace quento {

// The code a typed character stands for: the code of its exact glyph, or of
// the glyph it is typed for (Greek beta for the sharp s 0xE1, Greek mu for
// the micro sign 0xE6, the ohm sign for 0xEA, the n-ary sum for 0xE4).
[[nodiscard]] std::optional<std::uint8_t> TypedToCp437(char32_t ch);

// How a code is drawn on a terminal that is not UTF-8: a printable ASCII
// character, or a character of the DEC special graphics set (shown between
// ESC ( 0 and ESC ( B) for the box pieces and blocks.
struct PlainGlyph {
  char ch = ' ';
  bool line_drawing = false;  // ch is from the DEC special graphics set
};
[[nodiscard]] PlainGlyph Cp437ToPlain(std::uint8_t code);

}  // namespace quento
