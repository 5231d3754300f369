#include "zip/detail/extra_field.h"

#include "zip/detail/crc32.h"
#include "zip/little_endian.h"

namespace quento::detail {
namespace {

constexpr std::size_t kBlockHeader = 4;
constexpr std::uint8_t kUnicodePathVersion = 1;

}  // namespace

std::optional<std::span<const std::byte>> FindExtraBlock(std::span<const std::byte> extra,
                                                         std::uint16_t id) {
  while (extra.size() >= kBlockHeader) {
    const std::uint16_t block_id = Le16(extra, 0);
    const std::uint16_t size = Le16(extra, 2);
    if (size > extra.size() - kBlockHeader) return std::nullopt;
    if (block_id == id) return extra.subspan(kBlockHeader, size);
    extra = extra.subspan(kBlockHeader + size);
  }
  return std::nullopt;
}

// version (1 byte), CRC-32 of the stored name (4 bytes), the UTF-8 name.
std::optional<std::string_view> UnicodePathName(std::span<const std::byte> extra,
                                                std::string_view stored_name) {
  const auto block = FindExtraBlock(extra, UnicodePathBlockId);
  if (!block || block->size() < 5 ||
      std::to_integer<std::uint8_t>((*block)[0]) != kUnicodePathVersion) {
    return std::nullopt;
  }
  if (Le32(*block, 1) != Crc32(std::as_bytes(std::span(stored_name)))) return std::nullopt;
  const auto name = block->subspan(5);
  return std::string_view(reinterpret_cast<const char*>(name.data()), name.size());
}

}  // namespace quento::detail
