/*
 * Tests UTF-8 one character at a time and then the conversion of whole texts to CP437 built on the
 * same rules. DecodeUtf8 looks at the start of its input and says whether a character is complete,
 * needs more bytes or is invalid, and how many bytes that concerns. AppendUtf8 is checked by
 * decoding what it wrote, and Utf8ToCp437 by a table in which what has no code becomes a question
 * mark.
 */
#include "textfmt/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "textfmt/cp437.h"

namespace quento {
namespace {

using Result = Utf8Step::Result;

TEST(DecodeUtf8, OneStepAtATime) {
  struct Case {
    std::string bytes;
    Result result;
    char32_t ch;
    std::size_t length;
  };
  // The length is what the step covers: the whole character, the bytes so far, or the bytes to
  // drop. What follows a complete character is not looked at, so "a" is fine before a lone C3h. E0
  // 80 is invalid at once, since no third byte could save it, and only E0 is dropped. The literals
  // are broken before "A" because the hex escape would otherwise take it in as a digit.
  const Case cases[] = {
      {"a\xC3", Result::Complete, U'a', 1},
      {"\xC3\xA9x", Result::Complete, U'\u00E9', 2},
      {"\xE2\x82\xAC", Result::Complete, U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", Result::Complete, U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", Result::Complete, U'\U0010FFFF', 4},
      // Split input: the start of a well-formed character waits for more.
      {"\xC3", Result::NeedMore, 0, 1},
      {"\xE2\x82", Result::NeedMore, 0, 2},
      {"\xF0\x9F\x98", Result::NeedMore, 0, 3},
      // Invalid: one maximal ill-formed subpart is dropped.
      {"\x80", Result::Invalid, 0, 1},
      {"\xFF", Result::Invalid, 0, 1},
      {"\xC0\xAF", Result::Invalid, 0, 1},          // overlong: C0 starts nothing
      {"\xE0\x80\xAF", Result::Invalid, 0, 1},      // overlong: E0 needs A0-BF next
      {"\xED\xA0\x80", Result::Invalid, 0, 1},      // a surrogate: ED needs 80-9F next
      {"\xF4\x90\x80\x80", Result::Invalid, 0, 1},  // beyond U+10FFFF
      {"\xE0\x80", Result::Invalid, 0, 1},          // no waiting for what cannot be
      {"\xE2\x82"
       "A",
       Result::Invalid, 0, 2},
      {"\xF0\x9F\x98"
       "A",
       Result::Invalid, 0, 3},
  };
  for (const Case& c : cases) {
    const Utf8Step step = DecodeUtf8(c.bytes);
    EXPECT_EQ(step.result, c.result) << testing::PrintToString(c.bytes);
    EXPECT_EQ(step.length, c.length) << testing::PrintToString(c.bytes);
    // The character means something only for a complete step; for the other results the table's 0
    // is a filler.
    if (c.result == Result::Complete) {
      EXPECT_EQ(step.ch, c.ch) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(AppendUtf8, EachLength) {
  // One character for each length from 1 to 4 bytes, and the highest code point there is.
  for (const char32_t ch : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600', U'\U0010FFFF'}) {
    std::string bytes;
    AppendUtf8(bytes, ch);
    const Utf8Step step = DecodeUtf8(bytes);
    EXPECT_EQ(step.result, Result::Complete);
    EXPECT_EQ(step.ch, ch);
    // The decoded length must be the whole string, so no stray byte was appended.
    EXPECT_EQ(step.length, bytes.size());
  }
}

TEST(Utf8ToCp437, CharactersCodesAndQuestionMarks) {
  struct Case {
    const char* what;
    std::string utf8, cp437;
  };
  // Each character without a code gives one question mark, whatever its length in bytes, and so
  // does each invalid piece: E2 82 before "x" is one, while the nine overlong, surrogate and
  // out-of-range bytes fall apart into nine. A character cut off at the end also gives one,
  // because no more input will come. The control case states its length, 9, since the NUL inside
  // would end the literal early.
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "README.TXT", "README.TXT"},
      {"o umlaut, sharp s, e acute", "\xC3\xB6\xC3\x9F\xC3\xA9", "\x94\xE1\x82"},
      {"symbols of the codes below 20h and of 7F", "\xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82",
       "\x01\x1B\x7F"},
      {"no-break space is FF", "\xC2\xA0", "\xFF"},
      {"euro, Japanese, emoji: not in the code page", "\xE2\x82\xAC\xE6\x97\xA5\xF0\x9F\x98\x80",
       "???"},
      {"look-alikes are not their glyphs", "\xCE\xB2\xCE\xBC", "??"},
      {"C0 controls and DEL", std::string("a\0b\x1B[m\r\n\x7F", 9), "a?b?[m???"},
      {"C1 controls", "\xC2\x85\xC2\x9B", "??"},
      {"stray continuation bytes", "\x80\xBF", "??"},
      {"a cut character before the next", "\xE2\x82x", "?x"},
      {"a cut character at the end", "ab\xF0\x9F\x98", "ab?"},
      {"overlong, surrogate, beyond U+10FFFF", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "?????????"},
      {"bytes that start nothing", "\xF5\xFE\xFF", "???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.what;
  }
}

}  // namespace
}  // namespace quento
