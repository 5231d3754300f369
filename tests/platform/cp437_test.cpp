/*
 * Checks the translation of code page 437 bytes to Unicode, to UTF-8 and to a plain form for
 * terminals, and the way back from Unicode. One test runs the round trip over the codes from 1 up
 * and another checks the plain form of all 256; the rest pin single characters where the mapping
 * has a choice to make. The functions are called directly and the tests share no state.
 */
#include "platform/host/terminal/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace quento {
namespace {

TEST(Cp437, EveryCodeRoundTrips) {
  std::set<char32_t> seen;
  // Code 0 is left out: it shows as a space, as 20h does, and a space goes back to 20h.
  for (int code = 1; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t ch = Cp437ToUnicode(byte);
    // insert reports false for a character already seen; two codes with one character could not
    // both survive the way back.
    EXPECT_TRUE(seen.insert(ch).second)
        << "two codes share U+" << std::hex << static_cast<std::uint32_t>(ch);
    EXPECT_EQ(UnicodeToCp437(ch), byte) << "code " << std::hex << code;
  }
}

TEST(Cp437, BlanksSymbolsAndControls) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(Cp437ToUtf8(0x00), " ");
  // FFh is a no-break space in Unicode, but its UTF-8 form is an ordinary space.
  EXPECT_EQ(Cp437ToUtf8(0xFF), " ");
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(0x07), U'\u2022');
  EXPECT_EQ(Cp437ToUnicode(0x0D), U'\u266A');
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(Cp437ToUtf8(0x01), "\xe2\x98\xba");
  // Control characters are keys, not glyphs.
  for (char32_t ch = 0; ch < 0x20; ++ch)
    EXPECT_EQ(UnicodeToCp437(ch), std::nullopt);
  // Delete is a control character as well, although code 7Fh has a glyph of its own, U+2302,
  // checked above.
  EXPECT_EQ(UnicodeToCp437(0x7F), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // €
  EXPECT_EQ(UnicodeToCp437(0x10FFFF), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // β typed for ß
}

TEST(Cp437, NationalLettersAndSigns) {
  EXPECT_EQ(Cp437ToUnicode(0x80), U'\u00C7');  // Ç
  EXPECT_EQ(Cp437ToUnicode(0x81), U'\u00FC');  // ü
  EXPECT_EQ(Cp437ToUnicode(0x9B), U'\u00A2');  // ¢
  EXPECT_EQ(Cp437ToUnicode(0x9E), U'\u20A7');  // ₧
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');  // ß
  // This is the micro sign, not the Greek letter mu at U+03BC, which looks the same.
  EXPECT_EQ(Cp437ToUnicode(0xE6), U'\u00B5');  // µ
  // F9h and FAh are different dots, and 07h is a third, U+2022; merging them would break the round
  // trip.
  EXPECT_EQ(Cp437ToUnicode(0xF9), U'\u2219');  // ∙
  EXPECT_EQ(Cp437ToUnicode(0xFA), U'\u00B7');  // ·
  EXPECT_EQ(Cp437ToUnicode(0xFE), U'\u25A0');  // ■
  EXPECT_EQ(Cp437ToUtf8(0x82), "\xc3\xa9");    // é
}

struct BoxGlyph {
  std::uint8_t code;
  char32_t unicode;
  char dec;  // the DEC special graphics character of the plain form
};

// The DEC set has single lines only, so the styles fall together in the plain form: DAh, C9h, D6h
// and D5h all become 'l', while their Unicode characters stay distinct.
TEST(Cp437, BoxCharactersOfEveryLineStyle) {
  const BoxGlyph glyphs[] = {
      {0xDA, U'┌', 'l'}, {0xBF, U'┐', 'k'}, {0xC0, U'└', 'm'}, {0xD9, U'┘', 'j'}, {0xC4, U'─', 'q'},
      {0xB3, U'│', 'x'}, {0xC9, U'╔', 'l'}, {0xBB, U'╗', 'k'}, {0xC8, U'╚', 'm'}, {0xBC, U'╝', 'j'},
      {0xCD, U'═', 'q'}, {0xBA, U'║', 'x'}, {0xD6, U'╓', 'l'}, {0xB7, U'╖', 'k'}, {0xD3, U'╙', 'm'},
      {0xBD, U'╜', 'j'}, {0xD5, U'╒', 'l'}, {0xB8, U'╕', 'k'}, {0xD4, U'╘', 'm'}, {0xBE, U'╛', 'j'},
      {0xC5, U'┼', 'n'}, {0xC3, U'├', 't'}, {0xB4, U'┤', 'u'}, {0xC2, U'┬', 'w'}, {0xC1, U'┴', 'v'},
      {0xCE, U'╬', 'n'}, {0xB1, U'▒', 'a'},
  };
  for (const BoxGlyph& g : glyphs) {
    EXPECT_EQ(Cp437ToUnicode(g.code), g.unicode) << std::hex << int{g.code};
    const PlainGlyph plain = Cp437ToPlain(g.code);
    EXPECT_TRUE(plain.line_drawing) << std::hex << int{g.code};
    EXPECT_EQ(plain.ch, g.dec) << std::hex << int{g.code};
  }
  EXPECT_EQ(Cp437ToUtf8(0xC4), "\xe2\x94\x80");
}

TEST(Cp437, PlainFormsArePrintableAscii) {
  for (int code = 0; code <= 0xFF; ++code) {
    const PlainGlyph plain = Cp437ToPlain(static_cast<std::uint8_t>(code));
    // Below 20h or at 7Fh the terminal would get a control character instead of a glyph.
    EXPECT_GE(plain.ch, 0x20) << std::hex << code;
    EXPECT_LE(plain.ch, 0x7E) << std::hex << code;
    // The DEC set differs from ASCII only at 5Fh-7Eh: a line-drawing form
    // elsewhere would show as that ASCII character.
    if (plain.line_drawing) {
      EXPECT_GE(plain.ch, 0x5F) << std::hex << code;
    }
  }
  // ASCII must stay outside the line-drawing set: a letter q sent with that flag would show as a
  // horizontal line.
  for (int code = 0x20; code < 0x7F; ++code) {
    const PlainGlyph plain = Cp437ToPlain(static_cast<std::uint8_t>(code));
    EXPECT_EQ(plain.ch, static_cast<char>(code));
    EXPECT_FALSE(plain.line_drawing);
  }
  // An accented letter falls back to its base letter.
  EXPECT_EQ(Cp437ToPlain(0x82).ch, 'e');  // é
  EXPECT_EQ(Cp437ToPlain(0x00).ch, ' ');
  EXPECT_EQ(Cp437ToPlain(0xFF).ch, ' ');
}

}  // namespace
}  // namespace quento
