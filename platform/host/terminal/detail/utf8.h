#pragma once
// UTF-8 decoding of one character at a time, for the key decoder.

#include <cstddef>
#include <string_view>

namespace quento::detail {

struct Utf8Step {
  enum class Result : unsigned char { Complete, NeedMore, Invalid };
  Result result = Result::Invalid;
  char32_t ch = 0;
  // Complete: the bytes of the character. Invalid: the bytes to drop (at
  // least 1), the rest to be decoded afresh.
  std::size_t length = 1;
};

// Decodes the character at the start of bytes (which must not be empty).
// Overlong forms, surrogates and values above U+10FFFF are invalid.
[[nodiscard]] Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace quento::detail
