#pragma once
// The central directory, read alongside the walk for the members whose sizes
// stand in a data descriptor. The end record is looked for in the last 65,557
// bytes of the archive (22 bytes and the longest comment), with the ZIP64 end
// locator and record where its fields read 0xFFFF / 0xFFFFFFFF. The records
// are then read one after another, each at most once: the walk asks for
// ascending positions, so a record that lies before the position asked for
// can never be asked for again. Only the record under the cursor is held.

#include <cstdint>
#include <memory>
#include <optional>

#include "listing/local_header.h"
#include "platform/files.h"

namespace quento {

class CentralDirectory {
 public:
  // file: the archive opened for the directory alone (so that the walk keeps
  // its own position); null when it could not be opened: then there is no
  // directory. Nothing is read before the first Find.
  explicit CentralDirectory(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}

  // The sizes of the record whose local header offset is `offset`; nothing
  // when no record lists it (or there is no directory).
  // Pre: each offset is greater than the one asked for before.
  [[nodiscard]] std::optional<MemberSizes> Find(std::uint64_t offset);

 private:
  struct Record {
    std::uint64_t offset = 0;
    MemberSizes sizes;
  };

  [[nodiscard]] bool Locate();
  [[nodiscard]] std::optional<Record> ReadRecord();

  std::unique_ptr<InputFile> file_;
  bool located_ = false;
  bool ended_ = false;
  std::uint64_t cursor_ = 0;  // the next record to read
  std::uint64_t end_ = 0;     // the directory's end
  std::optional<Record> current_;
};

}  // namespace quento
