#include "host/dos_view/detail/directory_table.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace quento::dosview {
namespace {

// One name of a directory as the read gives it.
struct ReadEntry {
  std::string name;
  std::uint64_t inode = 0;
  unsigned char kind = DT_UNKNOWN;
};

// What one read of a directory takes in (as much as readdir reads at once).
constexpr std::size_t kReadBytes = 32768;

// All names of the open directory but "." and "..", each with the kind the
// read gives; false (and errno) when reading fails part way. A directory
// removed meanwhile reads as one that ends there, as readdir has it.
bool ReadNames(int fd, DirentTypes types, std::vector<ReadEntry>& names) {
  // One buffer for every read on this thread.
  thread_local const std::unique_ptr<char[]> buffer(new char[kReadBytes]);
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer.get(), kReadBytes);
    if (got < 0 && errno == ENOENT) return true;
    if (got <= 0) return got == 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      names.push_back(ReadEntry{
          name, entry->d_ino,
          types == DirentTypes::Taken ? entry->d_type : static_cast<unsigned char>(DT_UNKNOWN)});
    }
  }
}

// The places of names in byte order: by their first 8 bytes (as one number;
// no name holds a zero byte), then by the rest.
struct Place {
  std::uint64_t head;
  std::uint32_t index;  // into the names
};
std::vector<Place> ByteOrder(const std::vector<ReadEntry>& names) {
  std::vector<Place> places(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i].name;
    std::uint64_t head = 0;
    std::memcpy(&head, name.data(), std::min<std::size_t>(name.size(), sizeof head));
    if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
    places[i] = Place{head, static_cast<std::uint32_t>(i)};
  }
  std::sort(places.begin(), places.end(), [&names](const Place& a, const Place& b) {
    if (a.head != b.head) return a.head < b.head;
    return names[a.index].name < names[b.index].name;
  });
  return places;
}

// The entry's kind from the directory read alone; nothing where it takes a
// stat (no kind given, or a link, whose target tells). An entry that is no
// link is the file of its directory's device and the read's inode.
std::optional<EntryInfo> KindOnly(unsigned char type, std::string_view name, std::uint64_t device,
                                  std::uint64_t inode) {
  const bool dotted = !name.empty() && name.front() == '.';
  const auto hidden = static_cast<std::uint8_t>(dotted ? AttrHidden : 0);
  switch (type) {
    case DT_DIR:
      return EntryInfo{static_cast<std::uint8_t>(AttrDirectory | hidden), {}, 0, device, inode};
    case DT_REG:
      return EntryInfo{static_cast<std::uint8_t>(AttrArchive | hidden), {}, 0, device, inode};
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      return EntryInfo{AttrSystem, {}, 0, device, inode};
    default:
      return std::nullopt;
  }
}

}  // namespace

int DirectoryTable::OpenDirectory(const std::string& host_dir) {
  return ::open(host_dir.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_DIRECTORY);
}

DirectoryTable DirectoryTable::Read(const std::string& host_dir, const struct stat& dir_stat,
                                    EntryDetails details, DirentTypes types,
                                    OrderedPool<bool>* pool, unsigned shares, bool keep_open,
                                    int opened) {
  DirectoryTable table;
  table.is_root_ = host_dir == "/";
  table.own_time_ = DosTimeOf(dir_stat.st_mtime);

  const int dir = opened >= 0 ? opened : OpenDirectory(host_dir);
  if (dir < 0) {
    table.error_ = errno;
    return table;
  }
  table.dir_ = std::make_shared<const Handle>(dir);
  std::vector<ReadEntry> names;
  names.reserve(32);
  if (!ReadNames(dir, types, names)) {
    table.error_ = errno;
    table.dir_.reset();
    return table;
  }
  table.readable_ = true;

  const std::vector<Place> by_name = ByteOrder(names);
  std::vector<DosName> dos_names;
  std::vector<PaddedName> keys;
  {
    std::vector<std::string_view> sorted_names(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
      sorted_names[i] = names[by_name[i].index].name;
    dos_names = AssignDosNames(sorted_names, &keys);
  }
  const int dir_fd = table.fd();
  // Every named entry, in host-name order; one whose info stays unknown
  // (attribute 0: it could not be stat'ed) is left out below.
  auto& entries = table.entries_;
  entries.reserve(names.size());
  std::vector<std::uint32_t> to_stat;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (dos_names[i].empty()) continue;
    ReadEntry& read = names[by_name[i].index];
    const auto kind = details == EntryDetails::Kinds
                          ? KindOnly(read.kind, read.name,
                                     static_cast<std::uint64_t>(dir_stat.st_dev), read.inode)
                          : std::nullopt;
    if (!kind) to_stat.push_back(static_cast<std::uint32_t>(entries.size()));
    entries.push_back(
        TableEntry{keys[i], dos_names[i], kind.value_or(EntryInfo{}), std::move(read.name)});
  }
  // Stats the entries to_stat[from, to).
  const auto stat_entries = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      TableEntry& entry = entries[to_stat[k]];
      struct stat st {};
      if (::fstatat(dir_fd, entry.host_name.c_str(), &st, 0) == 0) {
        entry.info = InfoOf(st, entry.host_name);
      }
    }
    return true;
  };
  if (pool != nullptr && shares > 1 && to_stat.size() > 1) {
    const std::size_t share = (to_stat.size() + shares - 1) / shares;
    for (std::size_t from = 0; from < to_stat.size(); from += share)
      pool->Submit(
          [&, from] { return stat_entries(from, std::min(from + share, to_stat.size())); });
    while (pool->Pending() > 0)
      (void)pool->Next();
  } else {
    stat_entries(0, to_stat.size());
  }
  std::erase_if(entries, [](const TableEntry& entry) { return entry.info.attr == 0; });
  // The entries are in host-name order now: remember it before sorting by
  // key (often the same order already).
  const auto by_key = [](const TableEntry& a, const TableEntry& b) { return a.key < b.key; };
  if (std::is_sorted(entries.begin(), entries.end(), by_key)) {
    table.by_host_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      table.by_host_[i] = static_cast<std::uint32_t>(i);
    if (!keep_open) table.dir_.reset();
    return table;
  }
  std::vector<std::uint32_t> order(table.entries_.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&table](std::uint32_t a, std::uint32_t b) {
    return table.entries_[a].key < table.entries_[b].key;
  });
  std::vector<TableEntry> sorted;
  sorted.reserve(order.size());
  table.by_host_.resize(order.size());
  for (std::size_t place = 0; place < order.size(); ++place) {
    table.by_host_[order[place]] = static_cast<std::uint32_t>(place);
    sorted.push_back(std::move(table.entries_[order[place]]));
  }
  table.entries_ = std::move(sorted);
  if (!keep_open) table.dir_.reset();
  return table;
}

const TableEntry* DirectoryTable::FindDos(const PaddedName& key) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), key,
                       [](const TableEntry& e, const PaddedName& k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? &*it : nullptr;
}

const TableEntry* DirectoryTable::FindHost(std::string_view host_name) const {
  const auto it = std::lower_bound(
      by_host_.begin(), by_host_.end(), host_name,
      [this](std::uint32_t i, std::string_view name) { return entries_[i].host_name < name; });
  return it != by_host_.end() && entries_[*it].host_name == host_name ? &entries_[*it] : nullptr;
}

std::size_t DirectoryTable::IndexAfter(const PaddedName& key) const {
  const auto it =
      std::upper_bound(entries_.begin(), entries_.end(), key,
                       [](const PaddedName& k, const TableEntry& e) { return k < e.key; });
  return static_cast<std::size_t>(it - entries_.begin());
}

}  // namespace quento::dosview
