/*
 * Pins the two-way mapping between CP437 bytes and Unicode. Codes 01h to FFh must each have a
 * character of their own and come back unchanged, while the other tests fix chosen glyphs and the
 * characters that must be refused. The two directions differ on purpose for code 0 and for control
 * characters.
 */
#include "textfmt/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace quento {
namespace {

TEST(Cp437, EveryCodeRoundTrips) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 reads as a space, which belongs to 20h: it would neither be unique
  // nor come back as 0.
  for (int code = 1; code <= 0xFF; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t ch = Cp437ToUnicode(byte);
    // insert reports false when the character is already in the set, so a shared glyph fails at
    // its second code.
    EXPECT_TRUE(seen.insert(ch).second)
        << "two codes share U+" << std::hex << static_cast<std::uint32_t>(ch);
    EXPECT_EQ(UnicodeToCp437(ch), byte) << "code " << std::hex << code;
  }
}

TEST(Cp437, BlanksSymbolsAndControls) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
  EXPECT_EQ(Cp437ToUtf8(0x00), " ");
  EXPECT_EQ(Cp437ToUtf8(0xFF), " ");
  // Two codes read as a space, and the way back picks 20h, not 0.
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
  // Code 7Fh has the glyph U+2302, but the control character U+007F has no code, just like those
  // below 20h.
  EXPECT_EQ(UnicodeToCp437(0x7F), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // €
  EXPECT_EQ(UnicodeToCp437(0x10FFFF), std::nullopt);
  // Exact glyphs only: β looks like ß (0xE1) but is not its glyph.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u00DF'), 0xE1);
}

TEST(Cp437, NationalLettersAndSigns) {
  EXPECT_EQ(Cp437ToUnicode(0x80), U'\u00C7');  // Ç
  EXPECT_EQ(Cp437ToUnicode(0x81), U'\u00FC');  // ü
  EXPECT_EQ(Cp437ToUnicode(0x9B), U'\u00A2');  // ¢
  EXPECT_EQ(Cp437ToUnicode(0x9E), U'\u20A7');  // ₧
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');  // ß
  // This is the micro sign, not the Greek letter U+03BC, which gets no code.
  EXPECT_EQ(Cp437ToUnicode(0xE6), U'\u00B5');  // µ
  // F9h and FAh look much alike but are two characters, the bullet operator and the middle dot;
  // mixing them up would break the round trip.
  EXPECT_EQ(Cp437ToUnicode(0xF9), U'\u2219');  // ∙
  EXPECT_EQ(Cp437ToUnicode(0xFA), U'\u00B7');  // ·
  EXPECT_EQ(Cp437ToUnicode(0xFE), U'\u25A0');  // ■
  EXPECT_EQ(Cp437ToUtf8(0x82), "\xc3\xa9");    // é
}

TEST(Cp437, BoxCharacters) {
  // Covers the corners, edges and joints of the box styles, including the mixed single and double
  // ones.
  const std::pair<std::uint8_t, char32_t> glyphs[] = {
      {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xD9, U'┘'}, {0xC4, U'─'}, {0xB3, U'│'},
      {0xC9, U'╔'}, {0xBB, U'╗'}, {0xC8, U'╚'}, {0xBC, U'╝'}, {0xCD, U'═'}, {0xBA, U'║'},
      {0xD6, U'╓'}, {0xB7, U'╖'}, {0xD3, U'╙'}, {0xBD, U'╜'}, {0xD5, U'╒'}, {0xB8, U'╕'},
      {0xD4, U'╘'}, {0xBE, U'╛'}, {0xC5, U'┼'}, {0xC3, U'├'}, {0xB4, U'┤'}, {0xC2, U'┬'},
      {0xC1, U'┴'}, {0xCE, U'╬'}, {0xB1, U'▒'},
  };
  for (const auto& [code, unicode] : glyphs) {
    // int{code} makes the message show the code as a number, not as a raw byte.
    EXPECT_EQ(Cp437ToUnicode(code), unicode) << std::hex << int{code};
  }
  EXPECT_EQ(Cp437ToUtf8(0xC4), "\xe2\x94\x80");
}

}  // namespace
}  // namespace quento
