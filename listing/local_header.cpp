/*
 * Turns the raw bytes of a local file header into fields and works out a member's true sizes.
 * Length and signature are checked before a field is read, so a header that parses had all its
 * fixed bytes. The sizes are then settled apart, from that header and its ZIP64 data.
 */
#include "listing/local_header.h"

#include "listing/detail/extra_field.h"
#include "listing/detail/little_endian.h"

namespace quento {

using detail::Le16;
using detail::Le32;
using detail::Le64;

bool HasLocalHeaderSignature(std::span<const std::byte> bytes) {
  // The length test comes first and keeps both reads inside bytes; read little-endian, 50 4B gives
  // 0x4B50.
  return bytes.size() >= 4 && Le16(bytes, 0) == 0x4B50 && Le16(bytes, 2) == 0x0403;
}

std::optional<LocalFileHeader> LocalFileHeader::parse(std::span<const std::byte> bytes) {
  if (bytes.size() < LocalHeaderSize || !HasLocalHeaderSignature(bytes)) return std::nullopt;
  LocalFileHeader h;
  h.version_needed = Le16(bytes, 4);
  h.flags = Le16(bytes, 6);
  h.method = Le16(bytes, 8);
  h.time = Le16(bytes, 10);
  h.date = Le16(bytes, 12);
  h.crc32 = Le32(bytes, 14);
  h.compressed_size = Le32(bytes, 18);
  h.uncompressed_size = Le32(bytes, 22);
  h.name_length = Le16(bytes, 26);
  h.extra_length = Le16(bytes, 28);
  return h;
}

MemberSizes LocalSizes(const LocalFileHeader& header, std::span<const std::byte> zip64_data) {
  MemberSizes sizes{header.compressed_size, header.uncompressed_size};
  const bool wide_uncompressed = header.uncompressed_size == detail::Zip64Marker;
  const bool wide_compressed = header.compressed_size == detail::Zip64Marker;
  if (zip64_data.size() >= 16) {
    // One marked size replaces both: with compressed at 0xFFFFFFFF and uncompressed at 500, the
    // 500 also gives way to the block's value.
    if (wide_uncompressed || wide_compressed) {
      sizes.uncompressed = Le64(zip64_data, 0);
      sizes.compressed = Le64(zip64_data, 8);
    }
  } else if (zip64_data.size() >= 8) {
    if (wide_uncompressed) {
      sizes.uncompressed = Le64(zip64_data, 0);
    } else if (wide_compressed) {
      sizes.compressed = Le64(zip64_data, 0);
    }
  }
  return sizes;
}

}  // namespace quento
