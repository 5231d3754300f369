#pragma once
// The screen layer takes columns, rows and colours as bytes; the picker
// computes them in int. These casts mark the places where a value known to
// fit (or meant to be taken as its low byte, as the video layer documents)
// goes down to a byte.

#include <cstdint>

namespace quento::detail {

[[nodiscard]] constexpr std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}
[[nodiscard]] constexpr std::int16_t Coord(int value) {
  return static_cast<std::int16_t>(value);
}

}  // namespace quento::detail
