#pragma once
// Little-endian fields of ZIP records, read byte by byte.
//
// Pre: at + width <= bytes.size() (the record's length is checked first).

#include <cstddef>
#include <cstdint>
#include <span>

namespace quento::detail {

[[nodiscard]] inline std::uint16_t Le16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) |
                                    (std::to_integer<unsigned>(b[at + 1]) << 8));
}

[[nodiscard]] inline std::uint32_t Le32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(b, at)) |
         (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

[[nodiscard]] inline std::uint64_t Le64(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint64_t>(Le32(b, at)) |
         (static_cast<std::uint64_t>(Le32(b, at + 4)) << 32);
}

}  // namespace quento::detail
