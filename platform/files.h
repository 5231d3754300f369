#pragma once
// Open files as the program sees them: an archive read at a position, and the
// list file appended to. Failures are told apart from success only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quento {

// A file opened read-only (an archive).
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to buffer.size() bytes at the current position and moves past
  // them; the count read (0 at or past the end), or nothing when the read fails.
  [[nodiscard]] virtual std::optional<std::size_t> Read(std::span<std::byte> buffer) = 0;
  // Sets the position; a position past the end is allowed (reads give 0 bytes).
  [[nodiscard]] virtual bool Seek(std::uint64_t position) = 0;
  // The file's size (what a DOS move to the end reports); nothing when it
  // cannot be told, which reads then as a file without a central directory.
  [[nodiscard]] virtual std::optional<std::uint64_t> Size() { return std::nullopt; }
};

// A file opened for writing at its end (the list file).
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  [[nodiscard]] virtual std::optional<std::uint64_t> Size() = 0;
  // Reads up to buffer.size() bytes at position; the count read, or nothing on failure.
  [[nodiscard]] virtual std::optional<std::size_t> ReadAt(std::uint64_t position,
                                                          std::span<std::byte> buffer) = 0;
  // Cuts the file to size bytes.
  [[nodiscard]] virtual bool Truncate(std::uint64_t size) = 0;
  // Writes bytes at the end; true only when all were written. A write that
  // fails part-way is taken back: the file is cut to its end as it stood
  // before the write (its size after the write, read from the file, less the
  // bytes that reached it), so nothing else is cut.
  [[nodiscard]] virtual bool Append(std::span<const std::byte> bytes) = 0;
  // The file's advisory lock for writing, held until the file is closed:
  // true when it is taken at once (or the file has none to take), false
  // when another program holds it.
  [[nodiscard]] virtual bool TryLock() { return true; }
  // Waits for the lock; false when it cannot be had.
  [[nodiscard]] virtual bool Lock() { return true; }
};

}  // namespace quento
