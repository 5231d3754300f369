/*
 * Seeks from block header to block header, so the data of other blocks is skipped unread, and
 * stops at the first ZIP64 block.
 */
#include "listing/detail/extra_field.h"

#include <algorithm>

#include "listing/detail/little_endian.h"

namespace quento::detail {
namespace {

constexpr std::uint16_t kZip64BlockId = 0x0001;

}  // namespace

std::optional<Zip64Block> FindZip64Block(InputFile& file, std::uint64_t start,
                                         std::uint16_t length) {
  const std::uint64_t end = start + length;
  std::uint64_t at = start;
  // The size check below keeps each step inside the field, so this unsigned difference cannot
  // wrap; one to three leftover bytes end the walk.
  while (end - at >= 4) {
    std::array<std::byte, 4> head{};
    if (!file.Seek(at)) return std::nullopt;
    const auto got = file.Read(head);
    if (!got || *got != head.size()) return std::nullopt;
    const std::uint16_t id = Le16(head, 0);
    const std::uint16_t size = Le16(head, 2);
    if (size > end - at - 4) return std::nullopt;
    if (id == kZip64BlockId) {
      Zip64Block block;
      block.size = std::min<std::size_t>(size, block.data.size());
      // The header read left the file position at the data, so no seek is needed.
      const auto data = file.Read(std::span(block.data.data(), block.size));
      if (!data || *data != block.size) return std::nullopt;
      return block;
    }
    at += 4 + std::uint64_t{size};
  }
  return std::nullopt;
}

}  // namespace quento::detail
