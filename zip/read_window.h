#pragma once
// Reading an archive by positioned reads: a window that serves many small
// reads close together from one read of the file, and gives exactly the
// bytes asked for (fewer only where the file ends). Records are parsed in
// place, in the window's bytes. Every read of the reader goes through one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/files.h"

namespace quento::detail {

// What a window gives: the bytes asked for, or fewer where the file ends, or
// nothing when a read failed.
using WindowBytes = std::optional<std::span<const std::byte>>;

class ReadWindow {
 public:
  // capacity: the bytes one read of the file takes, at least; file_size, when
  // known, keeps the reads within the file. Without it, the first read that
  // ends short tells the file's size.
  ReadWindow(InputFile& file, std::size_t capacity, std::optional<std::uint64_t> file_size)
      : file_(file), capacity_(capacity), file_size_(file_size) {}

  // The file's size, as given or as a read that reached its end told it.
  [[nodiscard]] std::optional<std::uint64_t> known_size() const { return file_size_; }

  // The bytes [at, at + count) of the file, fewer only where the file ends.
  // Valid until the next call. A position the window does not hold costs one
  // read: of the capacity when the reads go on nearly where the last one
  // ended, of a few KiB when they jump far ahead (the members are large),
  // and always of at least count bytes.
  [[nodiscard]] WindowBytes At(std::uint64_t at, std::size_t count) {
    const std::uint64_t end = start_ + filled_;
    if (at >= start_ && at <= end) {
      const std::size_t offset = static_cast<std::size_t>(at - start_);
      const std::size_t held = filled_ - offset;
      if (count <= held || at_file_end_) {
        return std::span<const std::byte>(bytes_.get() + offset, count <= held ? count : held);
      }
    } else if (at > end && at_file_end_) {
      return std::span<const std::byte>();  // past the file's end
    }
    return Fill(at, count);
  }

 private:
  [[nodiscard]] WindowBytes Fill(std::uint64_t at, std::size_t count);

  InputFile& file_;
  std::size_t capacity_;
  std::optional<std::uint64_t> file_size_;
  std::unique_ptr<std::byte[]> bytes_;  // filled by each read before it is used
  std::size_t allocated_ = 0;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
  bool at_file_end_ = false;  // the last read ended at the file's end
};

}  // namespace quento::detail
