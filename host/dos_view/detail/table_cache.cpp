#include "host/dos_view/detail/table_cache.h"

#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quento::dosview {
namespace {

constexpr std::size_t kKnownPaths = 4096;
// The descriptors a program must be allowed for a directory to be kept open
// beside the list file, the archives in flight and what the program keeps.
constexpr rlim_t kFilesToKeepOpen = 64;
// The stats of a directory behind a link made at once.
constexpr unsigned kStatShares = 16;

// File systems whose operations go over a link or to another process.
bool IsLinkedType(std::int64_t type) {
  constexpr std::int64_t kTypes[] = {
      0x65735546,                             // FUSE
      0x6969,                                 // NFS
      0x517B,                                 // SMB
      static_cast<std::int64_t>(0xFF534D42),  // CIFS
      static_cast<std::int64_t>(0xFE534D42),  // SMB2
      0x01021997,                             // 9p
      0x00C36400,                             // Ceph
      0x5346414F,                             // AFS
      0x6B414653,                             // kAFS
      0x47504653,                             // GPFS
      0x0BD00BD0,                             // Lustre
      0x73757245,                             // Coda
  };
  for (std::int64_t known : kTypes)
    if (type == known) return true;
  return false;
}

// File systems of the machine's own disks and memory, whose reads of a
// regular file end short only at its end.
bool IsOwnDiskType(std::int64_t type) {
  constexpr std::int64_t kTypes[] = {
      0xEF53,                                 // ext2, ext3, ext4
      0x58465342,                             // XFS
      static_cast<std::int64_t>(0x9123683E),  // Btrfs
      0x01021994,                             // tmpfs
      static_cast<std::int64_t>(0x858458F6),  // ramfs
      static_cast<std::int64_t>(0xF2F52010),  // F2FS
      0x4D44,                                 // FAT
      0x2011BAB0,                             // exFAT
      0x7366746E,                             // NTFS (ntfs3)
      0x5346544E,                             // NTFS
      0x9660,                                 // ISO 9660
      0x15013346,                             // UDF
      0x73717368,                             // SquashFS
      static_cast<std::int64_t>(0xE0F5E1E2),  // EROFS
      0x794C7630,                             // overlay
      0x2FC12FC1,                             // ZFS
      0x3153464A,                             // JFS
      0x52654973,                             // ReiserFS
      0x482B,                                 // HFS+
      static_cast<std::int64_t>(0xCA451A4E),  // bcachefs
  };
  for (std::int64_t known : kTypes)
    if (type == known) return true;
  return false;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

DirKey KeyOf(const struct stat& st) {
  return DirKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool TableCache::StatDirectory(const std::string& host_dir, struct stat& st) {
  ++counters_.stats;
  if (::stat(host_dir.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

TableCache::Slot* TableCache::FindSlot(DirKey key) {
  // The slot used last first: a search asks for its table at each step.
  if (last_used_ < slots_.size() && slots_[last_used_].cached.key == key) {
    return &slots_[last_used_];
  }
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [key](const Slot& slot) { return slot.cached.key == key; });
  return it == slots_.end() ? nullptr : &*it;
}

bool TableCache::Current(const Slot& slot, const struct stat& st) {
  return slot.settled && SameTime(slot.mtime, st.st_mtim) && SameTime(slot.ctime, st.st_ctim);
}

const CachedTable& TableCache::Use(Slot& slot) {
  slot.last_use = ++use_clock_;
  last_used_ = static_cast<std::size_t>(&slot - slots_.data());
  return slot.cached;
}

CachedTable TableCache::ReadInto(const std::string& host_dir, const struct stat& st, int opened) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  OrderedPool<bool>* pool = nullptr;
  if (once_ && OverALink(host_dir, static_cast<std::uint64_t>(st.st_dev), -1)) {
    if (!stat_pool_) stat_pool_ = std::make_unique<OrderedPool<bool>>(kStatShares);
    pool = stat_pool_.get();
  }
  // One directory open at a time (and those whose openers still run).
  if (keep_open_) {
    for (Slot& other : slots_)
      other.cached.table->Release();
  }
  auto table = std::make_shared<const DirectoryTable>(
      DirectoryTable::Read(host_dir, st, once_ ? EntryDetails::Kinds : EntryDetails::Stat,
                           DirentTypes::Taken, pool, kStatShares, keep_open_, opened));
  ++counters_.tables_read;

  Slot* slot = FindSlot(KeyOf(st));
  if (slot == nullptr && slots_.size() < kSlots) slot = &slots_.emplace_back();
  if (slot == nullptr) {
    slot = &*std::min_element(slots_.begin(), slots_.end(),
                              [](const Slot& a, const Slot& b) { return a.last_use < b.last_use; });
  }
  const DirKey key = KeyOf(st);
  if (known_paths_.size() >= kKnownPaths) known_paths_.clear();
  known_paths_[{key.device, key.inode}] = host_dir;
  slot->cached = CachedTable{std::move(table), ++generations_, key};
  slot->host_dir = host_dir;
  slot->mtime = st.st_mtim;
  slot->ctime = st.st_ctim;
  const std::int64_t settle =
      settle_ns_.value_or(st.st_ctim.tv_nsec == 0 ? kCoarseSettleNs : kFineSettleNs);
  slot->settled = once_ || Nanoseconds(st.st_ctim) < Nanoseconds(now) - settle;
  return Use(*slot);
}

void TableCache::ReadEachDirectoryOnce() {
  once_ = true;
  struct rlimit files {};
  keep_open_ = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur >= kFilesToKeepOpen;
}

TableCache::FileSystemKind TableCache::KindOf(const std::string& host_dir, std::uint64_t device,
                                              int dir_fd) {
  if (last_file_system_ && last_file_system_->first == device) return last_file_system_->second;
  const auto [it, added] = file_systems_.try_emplace(device);
  if (added) {
    struct statfs fs {};
    const int done = dir_fd >= 0 ? ::fstatfs(dir_fd, &fs) : ::statfs(host_dir.c_str(), &fs);
    const auto type = static_cast<std::int64_t>(fs.f_type);
    it->second = FileSystemKind{done == 0 && IsLinkedType(type), done == 0 && IsOwnDiskType(type)};
  }
  last_file_system_ = {device, it->second};
  return it->second;
}

std::optional<CachedTable> TableCache::Get(const std::string& host_dir) {
  if (once_) {
    if (auto cached = GetCached(host_dir)) return cached;
    // Opened first, a directory is stat'ed by its descriptor and read from
    // it; one that cannot be opened is stat'ed by its path below.
    if (const int fd = DirectoryTable::OpenDirectory(host_dir); fd >= 0) {
      struct stat st {};
      ++counters_.stats;
      if (::fstat(fd, &st) == 0) {
        Slot* slot = FindSlot(KeyOf(st));
        if (slot != nullptr && Current(*slot, st)) {
          ::close(fd);
          slot->host_dir = host_dir;
          return Use(*slot);
        }
        return ReadInto(host_dir, st, fd);
      }
      ::close(fd);
    }
  }
  struct stat st {};
  if (!StatDirectory(host_dir, st)) return std::nullopt;
  Slot* slot = FindSlot(KeyOf(st));
  if (slot != nullptr && Current(*slot, st)) {
    slot->host_dir = host_dir;
    return Use(*slot);
  }
  return ReadInto(host_dir, st);
}

std::optional<CachedTable> TableCache::GetCached(const std::string& host_dir) {
  // The slot used last first: a run asks for one directory many times over.
  auto it = slots_.begin() + static_cast<std::ptrdiff_t>(last_used_);
  if (last_used_ >= slots_.size() || it->host_dir != host_dir) {
    // Paths of one tree differ mostly in their last characters.
    it = std::find_if(slots_.begin(), slots_.end(), [&host_dir](const Slot& slot) {
      return slot.host_dir.size() == host_dir.size() &&
             (host_dir.empty() || slot.host_dir.back() == host_dir.back()) &&
             slot.host_dir == host_dir;
    });
  }
  if (it == slots_.end()) return std::nullopt;
  if (once_) return Use(*it);
  struct stat st {};
  if (!StatDirectory(host_dir, st) || !(it->cached.key == KeyOf(st)) || !Current(*it, st)) {
    return std::nullopt;
  }
  return Use(*it);
}

const CachedTable* TableCache::Peek(DirKey key) {
  if (Slot* slot = FindSlot(key)) return &Use(*slot);
  const auto known = known_paths_.find({key.device, key.inode});
  if (known == known_paths_.end()) return nullptr;
  const std::string host_dir = known->second;
  const auto cached = Get(host_dir);
  if (!cached || !(cached->key == key)) return nullptr;
  // Get gave the slot it used last.
  return &slots_[last_used_].cached;
}

}  // namespace quento::dosview
