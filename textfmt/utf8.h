#pragma once
// UTF-8, one character at a time: decoding that can be fed split input (the
// key decoder's bytes arrive as the terminal sends them), and encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace quento {

struct Utf8Step {
  enum class Result : unsigned char { Complete, NeedMore, Invalid };
  Result result = Result::Invalid;
  char32_t ch = 0;
  // Complete: the bytes of the character. NeedMore: the bytes given, all of
  // them the start of a well-formed character. Invalid: the bytes to drop
  // (at least 1), the rest to be decoded afresh.
  std::size_t length = 1;
};

// Decodes the character at the start of bytes (which must not be empty).
// Overlong forms, surrogates and values above U+10FFFF are invalid. An
// invalid step drops one maximal ill-formed subpart, as the Unicode standard
// counts them: the longest start of a well-formed sequence there is, at
// least one byte. E2 82 41 drops E2 82; C0 AF (an overlong form) drops C0,
// then AF; ED A0 80 (a surrogate) drops ED, A0 and 80 one by one.
[[nodiscard]] Utf8Step DecodeUtf8(std::string_view bytes);

// Appends the UTF-8 bytes of ch (a scalar value, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace quento
