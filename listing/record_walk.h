#pragma once
// The walk over an archive's records, apart from what is written about them:
// local headers from byte 0, each member's data jumped over by position, up
// to the first bytes that are no local header.
//
// Sizes: a size that reads 0xFFFFFFFF is taken from the header's ZIP64 block;
// a member with a data descriptor (flag bit 3) takes its sizes from its
// central directory record, and the next record is looked for behind the
// data and the descriptor (an optional signature 50 4B 07 08, then 12 bytes,
// or 20 when the header has a ZIP64 block). Without such a record the member
// keeps its header's sizes, and the next record is looked for directly
// behind its data as the header gives it.
//
// Invariant: each record lies at least 30 bytes behind the one before it,
// whatever the sizes say, so a walk never goes back and always ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/central_directory.h"
#include "listing/local_header.h"
#include "listing/member_name.h"
#include "platform/dos_file_system.h"

namespace quento {

// One member as the walk found it.
struct WalkedMember {
  std::uint64_t position = 0;  // its local header
  LocalFileHeader header;
  StoredName name;  // the first min(n, 79) bytes of the stored name, as stored
  MemberSizes sizes;
  std::uint64_t next = 0;  // where the next record is looked for
};

class RecordWalk {
 public:
  // Walks `file` from byte 0. The central directory, when a member needs it,
  // is read through a second opening of `path` by `files`.
  RecordWalk(InputFile& file, DosFileSystem& files, std::string_view path)
      : file_(file), files_(files), path_(path) {}

  // The member at the next position; nothing once the walk has ended (a
  // failed read, fewer than 30 bytes, no signature, a short name read), and
  // nothing ever after.
  [[nodiscard]] std::optional<WalkedMember> Next();

 private:
  [[nodiscard]] std::uint64_t DescriptorLength(std::uint64_t at, bool zip64);
  [[nodiscard]] CentralDirectory& Directory();

  InputFile& file_;
  DosFileSystem& files_;
  std::string path_;
  std::uint64_t next_ = 0;
  bool ended_ = false;
  std::optional<CentralDirectory> directory_;  // opened at the first descriptor member
};

}  // namespace quento
