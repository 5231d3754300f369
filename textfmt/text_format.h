#pragma once
// Padding, case, stripping, searching and number-to-text. Pure functions: each
// works on its own copy of its arguments and returns a new counted text.
// Text arguments longer than 255 bytes are taken as their first 255.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"

namespace quento {

// The text left-aligned in exactly width characters: cut, or filled with fill.
[[nodiscard]] Text PadRight(std::string_view text, std::uint8_t width, char fill);

// The text right-aligned in exactly width characters, filled in front with fill.
// A text longer than width keeps its first width characters (as PadRight).
[[nodiscard]] Text PadLeft(std::string_view text, std::uint8_t width, char fill);

// a-z to A-Z; every other byte, those above 127 included, unchanged.
[[nodiscard]] Text UpperText(std::string_view text);
[[nodiscard]] constexpr char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Removes ch: mode L leading, R trailing, B both, A everywhere (case-insensitive
// mode letter); any other mode returns the text unchanged.
[[nodiscard]] Text StripText(char mode, char ch, std::string_view text);

// A DOS path ending in '\': the path with one appended when its last
// character is another one (the empty text gives "\"); a path of 255
// characters stays as it is.
[[nodiscard]] Text AddBackslash(std::string_view path);

// 1-based position of the last ch in text; 0 when there is none.
[[nodiscard]] std::uint8_t LastPos(char ch, std::string_view text);

// Shortest decimal form: "-" for negatives, no blanks, no separators. Takes
// 64-bit values so that unsigned 32-bit sizes and their totals fit as well.
[[nodiscard]] CountedText<20> IntToText(std::int64_t value);

// Fixed-point text with `decimals` places (above 11 count as 11), rounded half
// away from zero, never more than 11 significant digits (later places are
// written as 0). decimals == 255: the shortest such form, trailing zeros and a
// trailing point removed.
[[nodiscard]] Text RealToText(double value, std::uint8_t decimals);

}  // namespace quento
