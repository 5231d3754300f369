#include "listing/local_header.h"

namespace quento {
namespace {

std::uint16_t Le16(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[at]) |
                                    (std::to_integer<unsigned>(b[at + 1]) << 8));
}

std::uint32_t Le32(std::span<const std::byte> b, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(b, at)) |
         (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

}  // namespace

bool HasLocalHeaderSignature(std::span<const std::byte> bytes) {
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

}  // namespace quento
