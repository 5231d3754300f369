#pragma once
// Reading bytes held in memory as a file: the one in-memory InputFile of the
// fakes, and the copy that every in-memory ReadAt makes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace quento {

// Copies the bytes from position on into buffer, as many as both hold; the
// count copied (0 at or past the end).
inline std::size_t CopyBytesAt(std::span<const std::byte> bytes, std::uint64_t position,
                               std::span<std::byte> buffer) {
  if (position >= bytes.size()) return 0;
  const std::size_t n = std::min<std::size_t>(buffer.size(), bytes.size() - position);
  std::memcpy(buffer.data(), bytes.data() + position, n);
  return n;
}

// A file over a byte vector that the owner keeps in place while the file is
// open; each read sees the bytes as they are then (they may have grown).
class MemoryReader final : public InputFile {
 public:
  // Asked before each read with its position and count: false makes it fail.
  using Gate = std::function<bool(std::uint64_t position, std::size_t count)>;

  explicit MemoryReader(const std::vector<std::byte>& bytes, Gate gate = {})
      : bytes_(bytes), gate_(std::move(gate)) {}

  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    if (gate_ && !gate_(position, buffer.size())) return std::nullopt;
    return CopyBytesAt(bytes_, position, buffer);
  }
  std::optional<std::uint64_t> Size() override { return bytes_.size(); }

 private:
  const std::vector<std::byte>& bytes_;
  Gate gate_;
};

}  // namespace quento
