#pragma once
// The DOS listing of one host directory: every entry under its DOS name, in
// the order of a search (the blank-padded 8+3 order), read once (getdents64)
// and one stat per entry. Searches, path lookups and opens all go through the
// same table, so they never disagree about a name.
//
// Entries that cannot be stat'ed (broken or looping links, entries that
// vanished while the directory was read) still take part in giving out the
// names, since names depend on the set of host names only, but they are left
// out of the table: they are neither found nor looked up.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_pool.h"
#include "host/dos_view/detail/dos_names.h"
#include "host/dos_view/detail/entry_info.h"
#include "platform/dos_file_system.h"

namespace quento::dosview {

struct TableEntry {
  PaddedName key;
  DosName dos_name;
  EntryInfo info;
  std::string host_name;
};

// What a table knows of its entries.
enum class EntryDetails : std::uint8_t {
  Stat,   // each entry's stat: kind, attributes, time, size
  Kinds,  // the kind the directory read gives (d_type), stat'ed only where it
          // gives none (DT_UNKNOWN, as FUSE and some network file systems
          // give) or names a link; no read-only bit, time or size then
};

// Whether the d_type of the directory read is taken: Ignored reads as a
// file system that gives DT_UNKNOWN for every entry does.
enum class DirentTypes : std::uint8_t { Taken, Ignored };

class DirectoryTable {
 public:
  // Reads host_dir; dir_stat is its stat, taken just before. A directory that
  // cannot be opened or read gives an empty table that is not readable().
  // Cost: O(n log n) for n entries; nothing in the directory is opened.
  // With a pool, the entries that need a stat are stat'ed on its threads,
  // a share each (a directory behind a link, where each stat is a round trip).
  // opened: host_dir open already (as OpenDirectory opens it, dir_stat its
  // fstat), which the table then owns; -1 to open it here.
  [[nodiscard]] static DirectoryTable Read(const std::string& host_dir, const struct stat& dir_stat,
                                           EntryDetails details = EntryDetails::Stat,
                                           DirentTypes types = DirentTypes::Taken,
                                           OrderedPool<bool>* pool = nullptr, unsigned shares = 1,
                                           bool keep_open = false, int opened = -1);

  // Opens a directory for reading (as opendir does): its descriptor, or -1
  // with errno.
  [[nodiscard]] static int OpenDirectory(const std::string& host_dir);

  // The open directory, for opening its entries relative to it (openat).
  class Handle {
   public:
    explicit Handle(int fd) : fd_(fd) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ::close(fd_); }
    [[nodiscard]] int fd() const { return fd_; }

   private:
    int fd_;
  };
  // Kept when the table was read with keep_open, until Release(); each
  // holder keeps it open. Only the thread that reads the tables calls these.
  [[nodiscard]] std::shared_ptr<const Handle> handle() const { return dir_; }
  void Release() const { dir_.reset(); }
  // Its descriptor; -1 when none is kept.
  [[nodiscard]] int fd() const { return dir_ ? dir_->fd() : -1; }

  [[nodiscard]] std::span<const TableEntry> entries() const { return entries_; }
  [[nodiscard]] bool readable() const { return readable_; }
  // Why the directory could not be read (an errno value); 0 when readable().
  [[nodiscard]] int error() const { return error_; }
  // The host root has no "." and ".." entries.
  [[nodiscard]] bool is_root() const { return is_root_; }
  // The time "." and ".." report: the directory's own modification time.
  [[nodiscard]] DosDateTime own_time() const { return own_time_; }

  // The entry whose DOS name has this padded key; nullptr when none.
  [[nodiscard]] const TableEntry* FindDos(const PaddedName& key) const;
  // The entry of a host name (exact bytes); nullptr when none.
  [[nodiscard]] const TableEntry* FindHost(std::string_view host_name) const;
  // Index of the first entry whose key follows key: where a search that
  // last found key resumes.
  [[nodiscard]] std::size_t IndexAfter(const PaddedName& key) const;

 private:
  mutable std::shared_ptr<const Handle> dir_;
  std::vector<TableEntry> entries_;     // in padded-key order
  std::vector<std::uint32_t> by_host_;  // indices into entries_, in host-name order
  bool readable_ = false;
  int error_ = 0;
  bool is_root_ = false;
  DosDateTime own_time_;
};

}  // namespace quento::dosview
