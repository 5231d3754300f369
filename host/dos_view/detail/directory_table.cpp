#include "host/dos_view/detail/directory_table.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quento::dosview {
namespace {

// All names of a directory but "." and "..", sorted in byte order; false when
// reading fails part way.
bool ReadNames(DIR* dir, std::vector<std::string>& names) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    names.emplace_back(name);
  }
  if (errno != 0) return false;
  std::sort(names.begin(), names.end());
  return true;
}

class DirCloser {
 public:
  explicit DirCloser(DIR* dir) : dir_(dir) {}
  DirCloser(const DirCloser&) = delete;
  DirCloser& operator=(const DirCloser&) = delete;
  ~DirCloser() {
    if (dir_ != nullptr) ::closedir(dir_);
  }

 private:
  DIR* dir_;
};

}  // namespace

DirectoryTable DirectoryTable::Read(const std::string& host_dir, const struct stat& dir_stat) {
  DirectoryTable table;
  table.is_root_ = host_dir == "/";
  table.own_time_ = DosTimeOf(dir_stat.st_mtime);

  DIR* dir = ::opendir(host_dir.c_str());
  if (dir == nullptr) {
    table.error_ = errno;
    return table;
  }
  const DirCloser closer(dir);
  std::vector<std::string> names;
  if (!ReadNames(dir, names)) {
    table.error_ = errno;
    return table;
  }
  table.readable_ = true;

  const std::vector<DosName> dos_names = AssignDosNames(names);
  const int dir_fd = ::dirfd(dir);
  table.entries_.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    struct stat st {};
    if (dos_names[i].empty() || ::fstatat(dir_fd, names[i].c_str(), &st, 0) != 0) continue;
    table.entries_.push_back(TableEntry{PaddedOf(dos_names[i]), dos_names[i], InfoOf(st, names[i]),
                                        std::move(names[i])});
  }
  // The entries are in host-name order now: remember it before sorting by key.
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
