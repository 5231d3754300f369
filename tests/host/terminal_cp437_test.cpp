// The terminal's own forms of code page 437: the code of a typed character
// and the plain glyphs of a terminal that is not UTF-8.
#include "host/terminal_core/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "textfmt/cp437.h"

namespace quento {
namespace {

TEST(TypedToCp437, ExactGlyphsAndTheirLookAlikes) {
  struct Case {
    char32_t typed;
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {U'a', 0x61},
      {U'\u00E9', 0x82},          // é
      {U'\u00DF', 0xE1},          // ß
      {U'\u03B2', 0xE1},          // β, typed for ß
      {U'\u00B5', 0xE6},          // µ
      {U'\u03BC', 0xE6},          // Greek mu, typed for µ
      {U'\u03A9', 0xEA},          // Ω
      {U'\u2126', 0xEA},          // the ohm sign, typed for Ω
      {U'\u03A3', 0xE4},          // Σ
      {U'\u2211', 0xE4},          // the n-ary sum, typed for Σ
      {U'\u263A', 0x01},          // ☺: the caller decides about codes below 20h
      {U'\u20AC', std::nullopt},  // € has no code
      {U'\x1B', std::nullopt},    // a control character is a key, not a glyph
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypedToCp437(c.typed), c.code) << std::hex << static_cast<std::uint32_t>(c.typed);
  }
  // Every exact glyph is typed as its own code.
  for (int code = 1; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(TypedToCp437(Cp437ToUnicode(byte)), byte) << std::hex << code;
  }
}

struct BoxGlyph {
  std::uint8_t code;
  char dec;  // the DEC special graphics character of the plain form
};

TEST(Cp437Plain, BoxCharactersOfEveryLineStyle) {
  // ┌ ┐ └ ┘ ─ │, ╔ ╗ ╚ ╝ ═ ║, ╓ ╖ ╙ ╜, ╒ ╕ ╘ ╛, ┼ ├ ┤ ┬ ┴ ╬ ▒
  const BoxGlyph glyphs[] = {
      {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC4, 'q'}, {0xB3, 'x'}, {0xC9, 'l'},
      {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xD6, 'l'}, {0xB7, 'k'},
      {0xD3, 'm'}, {0xBD, 'j'}, {0xD5, 'l'}, {0xB8, 'k'}, {0xD4, 'm'}, {0xBE, 'j'}, {0xC5, 'n'},
      {0xC3, 't'}, {0xB4, 'u'}, {0xC2, 'w'}, {0xC1, 'v'}, {0xCE, 'n'}, {0xB1, 'a'},
  };
  for (const BoxGlyph& g : glyphs) {
    const PlainGlyph plain = Cp437ToPlain(g.code);
    EXPECT_TRUE(plain.line_drawing) << std::hex << int{g.code};
    EXPECT_EQ(plain.ch, g.dec) << std::hex << int{g.code};
  }
}

TEST(Cp437Plain, PlainFormsArePrintableAscii) {
  for (int code = 0; code <= 0xFF; ++code) {
    const PlainGlyph plain = Cp437ToPlain(static_cast<std::uint8_t>(code));
    EXPECT_GE(plain.ch, 0x20) << std::hex << code;
    EXPECT_LE(plain.ch, 0x7E) << std::hex << code;
    // The DEC set differs from ASCII only at 5Fh-7Eh: a line-drawing form
    // elsewhere would show as that ASCII character.
    if (plain.line_drawing) {
      EXPECT_GE(plain.ch, 0x5F) << std::hex << code;
    }
  }
  for (int code = 0x20; code < 0x7F; ++code) {
    const PlainGlyph plain = Cp437ToPlain(static_cast<std::uint8_t>(code));
    EXPECT_EQ(plain.ch, static_cast<char>(code));
    EXPECT_FALSE(plain.line_drawing);
  }
  EXPECT_EQ(Cp437ToPlain(0x82).ch, 'e');  // é
  EXPECT_EQ(Cp437ToPlain(0x00).ch, ' ');
  EXPECT_EQ(Cp437ToPlain(0xFF).ch, ' ');
}

}  // namespace
}  // namespace quento
