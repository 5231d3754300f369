#pragma once
// The ZIP local file header: 30 bytes, little-endian, followed by the file
// name, the extra field and the member data (and, when flag bit 3 is set,
// a data descriptor behind the data).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quento {

inline constexpr std::size_t LocalHeaderSize = 30;
inline constexpr std::uint16_t FlagDataDescriptor = 0x0008;  // bit 3: sizes behind the data
inline constexpr std::uint16_t FlagUtf8Name = 0x0800;        // bit 11: the name is UTF-8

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

struct MemberSizes {
  std::uint64_t compressed = 0;
  std::uint64_t uncompressed = 0;
};

// The header's sizes, where one reads 0xFFFFFFFF taken from the data of the
// header's ZIP64 block: with 16 bytes or more, the first 8 are the
// uncompressed size and the next 8 the compressed size; with 8 to 15 bytes,
// the first 8 are the size that reads 0xFFFFFFFF (the uncompressed one when
// both do). Shorter data changes nothing.
[[nodiscard]] MemberSizes LocalSizes(const LocalFileHeader& header,
                                     std::span<const std::byte> zip64_data);

}  // namespace quento
