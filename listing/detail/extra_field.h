#pragma once
// The ZIP64 block (ID 0x0001) of a record's extra field, found by walking
// the field's blocks in the file: 2 bytes ID, 2 bytes data size, the data.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/files.h"

namespace quento::detail {

inline constexpr std::uint32_t Zip64Marker = 0xFFFFFFFF;

// The first 24 data bytes of a ZIP64 block are all any record uses: three
// 8-byte values (uncompressed size, compressed size, local header offset).
struct Zip64Block {
  std::array<std::byte, 24> data{};
  std::size_t size = 0;  // data bytes held: the block's data size, at most 24

  [[nodiscard]] std::span<const std::byte> bytes() const { return {data.data(), size}; }
};

// The ZIP64 block of the extra field of `length` bytes at `start`; nothing
// when there is none, when a block runs past the field's end, or when a read
// fails. Reads only the 4-byte block headers and the block itself.
[[nodiscard]] std::optional<Zip64Block> FindZip64Block(InputFile& file, std::uint64_t start,
                                                       std::uint16_t length);

}  // namespace quento::detail
