#pragma once
// The blocks of a record's extra field, read in place: each block is 2 bytes
// ID, 2 bytes data size, then the data. Two blocks matter here: ZIP64 (ID
// 0x0001: 64-bit sizes and offset) and Info-ZIP's Unicode Path (ID 0x7075:
// the name in UTF-8, with the CRC-32 of the name it stands for).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quento::detail {

inline constexpr std::uint16_t Zip64BlockId = 0x0001;
inline constexpr std::uint16_t UnicodePathBlockId = 0x7075;

// The data of the first block with this ID. Nothing when no block has it, and
// also when a block's data runs past the field's end (the rest of the field
// cannot be told apart into blocks) or the field ends in fewer than 4 bytes
// (padding, as aligning tools write it) before the block is found.
[[nodiscard]] std::optional<std::span<const std::byte>> FindExtraBlock(
    std::span<const std::byte> extra, std::uint16_t id);

// The UTF-8 name of a Unicode Path block of version 1 whose CRC-32 is that of
// stored_name (so the block was written for this very name, not left behind
// by a tool that renamed the member); nothing otherwise.
[[nodiscard]] std::optional<std::string_view> UnicodePathName(std::span<const std::byte> extra,
                                                              std::string_view stored_name);

}  // namespace quento::detail
