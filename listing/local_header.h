#pragma once
// The ZIP local file header: 30 bytes, little-endian, followed by the file
// name, the extra field and the member data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quento {

inline constexpr std::size_t LocalHeaderSize = 30;

// True when bytes begin with the local file header signature 50 4B 03 04.
[[nodiscard]] bool HasLocalHeaderSignature(std::span<const std::byte> bytes);

struct LocalFileHeader {
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t uncompressed_size = 0;
  std::uint16_t name_length = 0;
  std::uint16_t extra_length = 0;

  // The header at the start of bytes; nothing when bytes are shorter than a
  // header or do not begin with the signature.
  [[nodiscard]] static std::optional<LocalFileHeader> parse(std::span<const std::byte> bytes);
};

}  // namespace quento
