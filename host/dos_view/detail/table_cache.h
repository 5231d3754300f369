#pragma once
// The directory tables of the DOS view, cached by the directory's device and
// inode and revalidated by one stat of the directory (modification and change
// time, with nanoseconds): a file created or removed shows at the next search
// or lookup, and a lookup in a directory of tens of thousands of entries costs
// a stat, not a scan.
//
// A table read while its directory was still changing cannot be trusted by
// its time stamps alone: a change made in the same tick of the file system's
// clock leaves them equal. Such a table (change time within the settle time
// of the reading) is read again at each use until the directory has been
// quiet. The settle time is 20 ms for time stamps with nanoseconds (the
// kernel's coarse clock lags by a tick of at most 10 ms) and 2 s for whole
// seconds (file systems that keep seconds or two-second steps).

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/dos_view/detail/directory_table.h"

namespace quento::dosview {

// How often the view went to the host, for tests and the benchmark.
struct ViewCounters {
  std::uint64_t stats = 0;
  std::uint64_t tables_read = 0;
};

struct DirKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const DirKey&, const DirKey&) = default;
};

struct CachedTable {
  std::shared_ptr<const DirectoryTable> table;
  std::uint64_t generation = 0;  // unique to this reading of the directory
  DirKey key;
};

class TableCache {
 public:
  static constexpr std::int64_t kFineSettleNs = 20'000'000;
  static constexpr std::int64_t kCoarseSettleNs = 2'000'000'000;
  static constexpr std::size_t kSlots = 32;

  // settle_ns: when given, the settle time for every directory (tests).
  TableCache(ViewCounters& counters, std::optional<std::int64_t> settle_ns)
      : counters_(counters), settle_ns_(settle_ns) {
    slots_.reserve(kSlots);
  }

  // The table of host_dir, read again when the directory changed since the
  // cached reading (one stat); nothing when host_dir is no directory.
  [[nodiscard]] std::optional<CachedTable> Get(const std::string& host_dir);
  // The cached table of host_dir when it is still valid (one stat), without
  // ever reading the directory; nothing (and no stat) when none is cached.
  [[nodiscard]] std::optional<CachedTable> GetCached(const std::string& host_dir);
  // The table a search in progress walks, by identity, without a stat while
  // it is cached; one dropped from the cache meanwhile is read again.
  // Nullptr when there is none; valid until the next call of the cache.
  [[nodiscard]] const CachedTable* Peek(DirKey key);

  // From now on a directory's table, once read, serves without a stat to
  // revalidate it while it is cached (one program run over a tree, which
  // visits each directory once), and holds its entries' kinds only (see
  // EntryDetails::Kinds).
  // The directory of the table read last stays open then (for opening its
  // entries relative to it), where descriptors are plenty.
  void ReadEachDirectoryOnce();

  // Whether the directory (open as dir_fd, or by its path) lies on a file
  // system whose operations go over a link or to another process (FUSE,
  // NFS, SMB, ...); asked once per device.
  [[nodiscard]] bool OverALink(const std::string& host_dir, std::uint64_t device, int dir_fd) {
    return KindOf(host_dir, device, dir_fd).linked;
  }
  // Whether the directory lies on a file system of the machine's own disks
  // (ext4, XFS, Btrfs, tmpfs, FAT, ...), whose reads of a regular file end
  // short only at its end; asked once per device.
  [[nodiscard]] bool OnOwnDisk(const std::string& host_dir, std::uint64_t device, int dir_fd) {
    return KindOf(host_dir, device, dir_fd).own_disk;
  }

 private:
  struct Slot {
    CachedTable cached;
    std::string host_dir;
    struct timespec mtime {};
    struct timespec ctime {};
    bool settled = false;
    std::uint64_t last_use = 0;
  };

  [[nodiscard]] bool StatDirectory(const std::string& host_dir, struct stat& st);
  [[nodiscard]] Slot* FindSlot(DirKey key);
  [[nodiscard]] static bool Current(const Slot& slot, const struct stat& st);
  // opened: see DirectoryTable::Read.
  CachedTable ReadInto(const std::string& host_dir, const struct stat& st, int opened = -1);
  const CachedTable& Use(Slot& slot);

  ViewCounters& counters_;
  std::optional<std::int64_t> settle_ns_;
  bool once_ = false;
  bool keep_open_ = false;
  struct FileSystemKind {
    bool linked = false;
    bool own_disk = false;
  };
  [[nodiscard]] FileSystemKind KindOf(const std::string& host_dir, std::uint64_t device,
                                      int dir_fd);
  std::map<std::uint64_t, FileSystemKind> file_systems_;  // by device
  std::optional<std::pair<std::uint64_t, FileSystemKind>> last_file_system_;
  // Stats the entries of directories behind a link, many at once.
  std::unique_ptr<OrderedPool<bool>> stat_pool_;
  std::vector<Slot> slots_;
  // Where each directory read lately was found, so that a search whose table
  // was dropped can go on; forgotten all at once when it grows too large.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> known_paths_;
  std::uint64_t use_clock_ = 0;
  std::size_t last_used_ = 0;  // the slot Use() gave last
  std::uint64_t generations_ = 0;
};

}  // namespace quento::dosview
