#include "host/dos_view/dos_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "host/dos_view/detail/dos_names.h"
#include "host/dos_view/detail/dos_path.h"
#include "host/dos_view/detail/dos_pattern.h"
#include "host/dos_view/detail/entry_info.h"
#include "host/dos_view/detail/host_paths.h"
#include "host/dos_view/detail/table_cache.h"
#include "host/dos_view/host_files.h"
#include "textfmt/cp437.h"

namespace quento {
namespace {

using dosview::CachedTable;
using dosview::DirKey;
using dosview::PaddedName;

constexpr char kDrive = 'C';
constexpr std::uint8_t kDriveNumber = 3;
// "." and ".." come before the table's entries in a search.
constexpr std::uint32_t kDots = 2;

// Their padded keys: "." and ".." padded with blanks.
constexpr PaddedName DotsKey(std::size_t dots) {
  PaddedName key{};
  key.fill(' ');
  for (std::size_t i = 0; i < dots; ++i)
    key[i] = '.';
  return key;
}
constexpr PaddedName kDotsKeys[kDots] = {DotsKey(1), DotsKey(2)};

bool EndsWithSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// Creates an empty regular file, refusing to follow a link: a dangling link
// left under the new name must not make the file appear somewhere else.
// True also when the name exists by now (created by someone else meanwhile).
bool CreateExclusive(const std::string& host_path) {
  const int fd = ::open(host_path.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno == EEXIST;
}

// The file an entry of a table is.
HostDosView::FileIdentity IdentityIn(const dosview::EntryInfo& info) {
  return {info.device, info.inode};
}

}  // namespace

struct HostDosView::State {
  explicit State(std::optional<std::int64_t> settle_ns) : cache(counters, settle_ns) {}

  struct Resolution {
    std::string host_dir;
    DirKey key;
  };

  dosview::ViewCounters counters;
  dosview::TableCache cache;
  int error = 0;  // why the last call that failed did (ExtendedError)
  bool cache_resolutions = false;
  // Looks texts up by a view of them.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  // By the upper-case DOS directory path ("C:\\A\\B"), when cache_resolutions.
  std::unordered_map<std::string, Resolution, TextHash, std::equal_to<>> resolutions;
  bool read_once = false;
  std::array<std::pair<std::string, Found>, 4> recent_directories;
  std::size_t next_recent = 0;
  // What ResolveDirectory gave last, when not read_once (else it is one of
  // recent_directories).
  Found resolved;
};

HostDosView::HostDosView(std::optional<std::int64_t> settle_ns)
    : state_(std::make_unique<State>(settle_ns)) {}

HostDosView::~HostDosView() = default;

void HostDosView::CacheResolutions() {
  state_->cache_resolutions = true;
}

void HostDosView::ReadEachDirectoryOnce() {
  CacheResolutions();
  state_->read_once = true;
  state_->cache.ReadEachDirectoryOnce();
}

const dosview::ViewCounters& HostDosView::counters() const {
  return state_->counters;
}

int HostDosView::ExtendedError() const {
  return state_->error;
}

int HostDosView::Failed(int error) {
  state_->error = error != 0 ? error : ENOENT;
  return state_->error;
}

// Why a directory's table names no such entry: it could not be read, or the
// entry is not there.
int HostDosView::Missing(const CachedTable& cached) {
  return Failed(cached.table->readable() ? ENOENT : cached.table->error());
}

// --- Path resolution --------------------------------------------------------

std::optional<HostDosView::Found> HostDosView::LookupChild(const std::string& host_dir,
                                                           const DosName& name) {
  const PaddedName key = dosview::PaddedOf(name);
  if (const auto cached = state_->cache.GetCached(host_dir); cached && cached->table->readable()) {
    const dosview::TableEntry* entry = cached->table->FindDos(key);
    if (entry == nullptr) {
      Failed(ENOENT);
      return std::nullopt;
    }
    return Found{dosview::JoinHostPath(host_dir, entry->host_name), entry->info.attr,
                 IdentityIn(entry->info), cached->table, entry->host_name};
  }
  // The host entry spelled exactly as a plain DOS name always owns that name,
  // so one stat finds it without reading the directory.
  if (const auto plain = dosview::PlainDosName(name); plain && *plain == name.view()) {
    std::string path = dosview::JoinHostPath(host_dir, name.view());
    struct stat st {};
    ++state_->counters.stats;
    if (::stat(path.c_str(), &st) == 0) {
      const dosview::EntryInfo info = dosview::InfoOf(st, name.view());
      return Found{std::move(path), info.attr, IdentityIn(info), {}, {}};
    }
  }
  const auto cached = state_->cache.Get(host_dir);
  if (!cached) {
    Failed(errno);
    return std::nullopt;
  }
  const dosview::TableEntry* entry = cached->table->FindDos(key);
  if (entry == nullptr) {
    Missing(*cached);
    return std::nullopt;
  }
  return Found{dosview::JoinHostPath(host_dir, entry->host_name), entry->info.attr,
               IdentityIn(entry->info), cached->table, entry->host_name};
}

// "C:\A\B" for an absolute path's components, as far as they can name an
// entry.
struct HostDosView::KeptKeys {
  std::string text;
  // The length of the key of all components but the last; npos when one of
  // those can name no entry (or there are none).
  std::size_t parent = std::string::npos;
  // Whether text is the key of all the components.
  bool whole = false;
  DosName last;  // the last component's name, when whole
};

std::optional<HostDosView::Found> HostDosView::Resolve(std::string_view dos_path) {
  const dosview::DosPathParts parts = dosview::ParseDosPath(dos_path);
  if (parts.drive != 0 && parts.drive != kDrive) {
    Failed(ENODEV);  // the drive is not ready
    return std::nullopt;
  }
  const bool keep = state_->cache_resolutions && parts.absolute;
  KeptKeys keys;
  if (keep) {
    keys = KeptKeysOf(parts);
    KeptLookup kept = LookupKept(keys);
    if (kept.decided) {
      // A directory found through its kept parent is kept in turn (once its
      // table is cached), so that its own entries are found the short way.
      if (kept.found && (kept.found->attr & AttrDirectory) != 0 && keys.whole) {
        Keep(keys.text, kept.found->host_path);
      }
      return std::move(kept.found);
    }
  }
  std::vector<std::string> base;
  if (!parts.absolute) {
    const auto cwd = dosview::WorkingDirectory();
    if (!cwd) {
      Failed(errno);
      return std::nullopt;
    }
    base = dosview::SplitHostPath(*cwd);
    base.resize(base.size() > parts.up ? base.size() - parts.up : 0);
  }
  Found found{"/", AttrDirectory, std::nullopt, {}, {}};
  for (const std::string& name : base)
    found.host_path = dosview::JoinHostPath(found.host_path, name);
  const std::size_t count = parts.components.size();
  for (std::size_t i = 0; i < count; ++i) {
    if ((found.attr & AttrDirectory) == 0) {
      Failed(ENOTDIR);
      return std::nullopt;
    }
    if (keep && i + 1 == count && keys.parent != std::string::npos) {
      Keep(std::string_view(keys.text).substr(0, keys.parent), found.host_path);
    }
    const auto name = dosview::ComponentName(parts.components[i]);
    if (!name) {
      Failed(ENOENT);
      return std::nullopt;
    }
    auto child = LookupChild(found.host_path, *name);
    if (!child) return std::nullopt;
    found = std::move(*child);
  }
  if (keep && (found.attr & AttrDirectory) != 0 && keys.whole) Keep(keys.text, found.host_path);
  return found;
}

// --- Kept resolutions ---------------------------------------------------------

namespace {

constexpr std::size_t kKeptResolutions = 65536;

}  // namespace

HostDosView::KeptKeys HostDosView::KeptKeysOf(const dosview::DosPathParts& parts) {
  KeptKeys keys;
  keys.text = "C:";
  const std::size_t count = parts.components.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 == count) keys.parent = keys.text.size();
    const auto name = dosview::ComponentName(parts.components[i]);
    if (!name) return keys;
    keys.text += '\\';
    keys.text += name->view();
    keys.last = *name;
  }
  keys.whole = true;
  return keys;
}

void HostDosView::Keep(std::string_view key, const std::string& host_dir) {
  if (state_->resolutions.contains(key)) return;
  const auto cached = state_->cache.GetCached(host_dir);
  if (!cached) return;
  if (state_->resolutions.size() >= kKeptResolutions) state_->resolutions.clear();
  state_->resolutions.emplace(std::string(key), State::Resolution{host_dir, cached->key});
}

HostDosView::KeptLookup HostDosView::LookupKept(const KeptKeys& keys) {
  if (!keys.whole || keys.parent == std::string::npos) return {};
  // The path itself, a directory resolved before ...
  if (const auto it = state_->resolutions.find(std::string_view(keys.text));
      it != state_->resolutions.end()) {
    const auto cached = state_->cache.GetCached(it->second.host_dir);
    if (cached && cached->key == it->second.key) {
      return {true, Found{it->second.host_dir, AttrDirectory, std::nullopt, {}, {}}};
    }
  }
  // ... or an entry of a directory resolved before: one stat revalidates
  // that directory's table, which then answers.
  const auto it = state_->resolutions.find(std::string_view(keys.text).substr(0, keys.parent));
  if (it == state_->resolutions.end()) return {};
  const auto cached = state_->cache.GetCached(it->second.host_dir);
  if (!cached || !(cached->key == it->second.key) || !cached->table->readable()) return {};
  const dosview::TableEntry* entry = cached->table->FindDos(dosview::PaddedOf(keys.last));
  if (entry == nullptr) return {true, std::nullopt};
  return {true, Found{dosview::JoinHostPath(it->second.host_dir, entry->host_name),
                      entry->info.attr, IdentityIn(entry->info), cached->table, entry->host_name}};
}

const HostDosView::Found* HostDosView::ResolveDirectory(std::string_view dos_dir) {
  // While each directory is read once, a directory resolved lately is
  // resolved again by its text: a directory run asks for its own a few times.
  auto& recent = state_->recent_directories;
  if (state_->read_once) {
    for (const auto& [text, found] : recent)
      if (!text.empty() && text == dos_dir) return &found;
  }
  auto found = Resolve(dos_dir);
  if (!found) return nullptr;
  if ((found->attr & AttrDirectory) == 0) {
    Failed(ENOTDIR);
    return nullptr;
  }
  if (!state_->read_once) {
    state_->resolved = std::move(*found);
    return &state_->resolved;
  }
  auto& [text, kept] = recent[state_->next_recent];
  state_->next_recent = (state_->next_recent + 1) % recent.size();
  text.assign(dos_dir);
  kept = std::move(*found);
  return &kept;
}

std::optional<std::string> HostDosView::HostPathOf(std::string_view dos_path) {
  auto found = Resolve(dos_path);
  if (!found) return std::nullopt;
  return std::move(found->host_path);
}

std::optional<HostDosView::FileIdentity> HostDosView::IdentityOf(std::string_view dos_path) {
  const auto found = Resolve(dos_path);
  if (!found) return std::nullopt;
  if (found->identity) return found->identity;
  struct stat st {};
  ++state_->counters.stats;
  if (::stat(found->host_path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<Text> HostDosView::HostName(std::string_view dos_path) {
  const auto found = Resolve(dos_path);
  if (!found) return std::nullopt;
  const std::string_view path = found->host_path;
  const std::string_view name = path.substr(path.rfind('/') + 1);
  if (name.empty()) return std::nullopt;  // a root has no name of its own
  // UTF-8 as the host stores it, in code page 437: a control character, a
  // character the code page lacks and what is not UTF-8 show as "?".
  return Text(Utf8ToCp437(name));
}

// --- Host path to DOS path ----------------------------------------------------

std::optional<DosName> HostDosView::DosNameOfChild(const std::string& host_dir,
                                                   const std::string& host_name) {
  if (const auto plain = dosview::PlainDosName(host_name); plain && *plain == host_name) {
    return plain;
  }
  const auto cached = state_->cache.Get(host_dir);
  if (!cached) {
    Failed(errno);
    return std::nullopt;
  }
  const dosview::TableEntry* entry = cached->table->FindHost(host_name);
  if (entry == nullptr) {
    Missing(*cached);
    return std::nullopt;
  }
  return entry->dos_name;
}

// "C:\HOME\ANN" for "/home/ann"; nothing when a component cannot be named or
// the text would not fit a DosPath.
std::optional<std::string> HostDosView::DosTextOf(const std::string& canonical_host_path,
                                                  int& error) {
  std::string text = "C:\\";
  std::string dir = "/";
  bool first = true;
  for (const std::string& host_name : dosview::SplitHostPath(canonical_host_path)) {
    const auto name = DosNameOfChild(dir, host_name);
    if (!name) {
      // A directory that cannot be listed cannot name its entries.
      error = state_->error == ENOENT ? EACCES : state_->error;
      return std::nullopt;
    }
    if (!first) text += '\\';
    text += name->view();
    if (text.size() > DosPath::capacity) {
      error = Failed(ENAMETOOLONG);
      return std::nullopt;
    }
    dir = dosview::JoinHostPath(dir, host_name);
    first = false;
  }
  return text;
}

// --- Typed host paths ----------------------------------------------------------

namespace {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string ParentOf(const std::string& host_dir) {
  const std::size_t slash = host_dir.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : host_dir.substr(0, slash);
}

HostPathRefusal RefusalOf(int error) {
  switch (error) {
    case ENOTDIR:
      return HostPathRefusal::NotADirectory;
    case EACCES:
      return HostPathRefusal::Unreadable;
    case ENAMETOOLONG:
      return HostPathRefusal::TooLong;
    default:
      return HostPathRefusal::NotFound;
  }
}

}  // namespace

std::optional<HostDosView::TypedMatch> HostDosView::MatchTyped(const std::string& host_dir,
                                                               std::string_view typed,
                                                               bool& readable) {
  readable = true;
  // The entry that owns the DOS name typed, when it is one and the host's
  // name is that name in another case: the DOS view's own choice.
  if (const auto plain = dosview::PlainDosName(typed); plain && *plain == typed) {
    if (const auto found = LookupChild(host_dir, *plain)) {
      const std::string name = found->host_path.substr(found->host_path.rfind('/') + 1);
      if (AsciiUpper(name) == typed) return TypedMatch{name, (found->attr & AttrDirectory) != 0};
    }
  }
  const auto cached = state_->cache.Get(host_dir);
  if (!cached || !cached->table->readable()) {
    readable = false;
    return std::nullopt;
  }
  const dosview::TableEntry* best = nullptr;
  for (const dosview::TableEntry& entry : cached->table->entries()) {
    if (AsciiUpper(Utf8ToCp437(entry.host_name)) != typed) continue;
    if (best == nullptr || entry.host_name < best->host_name) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  return TypedMatch{best->host_name, (best->info.attr & AttrDirectory) != 0};
}

HostPathAnswer HostDosView::DosPathOfTyped(std::string_view typed, std::string_view base_dir) {
  std::optional<std::string> start;
  if (typed.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') start = home;
    typed.remove_prefix(2);
  } else if (typed.starts_with("./")) {
    start = HostPathOf(base_dir);
    typed.remove_prefix(2);
  } else if (typed.starts_with('/')) {
    start = "/";
  }
  if (start) start = dosview::CanonicalPath(*start);
  if (!start) return {std::nullopt, HostPathRefusal::NotFound};
  std::string dir = *start;
  std::string last_text;  // what follows the directory in the DOS path
  bool new_name = false;
  const std::vector<std::string> names = dosview::SplitHostPath(typed);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const bool last = i + 1 == names.size();
    if (name == ".") continue;
    if (name == "..") {
      dir = ParentOf(dir);
      continue;
    }
    bool readable = true;
    const auto match = MatchTyped(dir, name, readable);
    if (!match) {
      if (!readable) return {std::nullopt, HostPathRefusal::Unreadable};
      // A last name that names nothing yet: a pattern, or a new 8.3 name.
      const bool pattern = name.find_first_of("*?") != std::string::npos;
      const auto plain = dosview::PlainDosName(name);
      if (last && (pattern || (plain && *plain == name))) {
        last_text = name;
        new_name = true;
        break;
      }
      return {std::nullopt, HostPathRefusal::NotFound};
    }
    if (!match->directory) {
      if (!last) return {std::nullopt, HostPathRefusal::NotADirectory};
      const auto dos_name = DosNameOfChild(dir, match->host_name);
      if (!dos_name) return {std::nullopt, HostPathRefusal::Unreadable};
      last_text = dos_name->view();
      break;
    }
    const auto next = dosview::CanonicalPath(dosview::JoinHostPath(dir, match->host_name));
    if (!next) return {std::nullopt, HostPathRefusal::NotFound};
    dir = *next;
  }
  int error = 0;
  auto text = DosTextOf(dir, error);
  if (!text) return {std::nullopt, RefusalOf(error)};
  if (text->back() != '\\') *text += '\\';
  *text += last_text;
  if (text->size() > DosPath::capacity) return {std::nullopt, HostPathRefusal::TooLong};
  return {DosPath(*text), HostPathRefusal::NotFound, new_name};
}

std::optional<DosPath> HostDosView::CurrentDirectory(std::uint8_t drive) {
  if (drive != 0 && drive != kDriveNumber) {
    Failed(ENODEV);
    return std::nullopt;
  }
  const auto cwd = dosview::WorkingDirectory();
  if (!cwd) {
    Failed(errno);
    return std::nullopt;
  }
  int error = 0;
  const auto text = DosTextOf(*cwd, error);
  if (!text) {
    Failed(error);
    return std::nullopt;
  }
  return DosPath(*text);
}

std::optional<DosPath> HostDosView::DosPathOf(std::string_view host_path) {
  int error = 0;
  return DosPathOf(host_path, error);
}

std::optional<DosPath> HostDosView::DosPathOf(std::string_view host_path, int& error) {
  errno = 0;
  const auto canonical = dosview::CanonicalPath(host_path);
  struct stat st {};
  if (!canonical || ::stat(canonical->c_str(), &st) != 0) {
    error = errno != 0 ? errno : ENOENT;
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return std::nullopt;
  }
  auto text = DosTextOf(*canonical, error);
  if (!text) return std::nullopt;
  if (text->back() != '\\') *text += '\\';
  if (text->size() > DosPath::capacity) {
    error = ENAMETOOLONG;
    return std::nullopt;
  }
  return DosPath(*text);
}

std::optional<HostDosView::DirectoryCheck> HostDosView::CheckDirectory(std::string_view dos_dir) {
  const auto dir = ResolveDirectory(dos_dir);
  if (!dir) return std::nullopt;
  const auto cached = state_->cache.Get(dir->host_path);
  if (!cached) return std::nullopt;
  return DirectoryCheck{dir->host_path, cached->key.device, cached->key.inode,
                        cached->table->error()};
}

// --- Find First / Find Next ---------------------------------------------------

bool HostDosView::Search(DosSearchRecord& record, const CachedTable& cached) {
  DosSearchState& state = record.state;
  const dosview::DirectoryTable& table = *cached.table;
  if (state.generation != cached.generation) {
    // The directory was read again since the last call: go on after the
    // entry found last, wherever it now stands.
    if (state.next > kDots)
      state.next = kDots + static_cast<std::uint32_t>(table.IndexAfter(state.last));
    state.generation = cached.generation;
  }
  const auto entries = table.entries();
  while (state.next < kDots + entries.size()) {
    const std::uint32_t at = state.next++;
    if (at < kDots) {
      if (table.is_root()) continue;
      const PaddedName& key = kDotsKeys[at];
      if (!dosview::PatternMatches(state.pattern, key) ||
          !dosview::AttrMatches(AttrDirectory, state.attr)) {
        continue;
      }
      record.name = at == 0 ? "." : "..";
      record.attr = AttrDirectory;
      record.time = table.own_time();
      record.size = 0;
      state.last = key;
      return true;
    }
    const dosview::TableEntry& entry = entries[at - kDots];
    if (!dosview::PatternMatches(state.pattern, entry.key) ||
        !dosview::AttrMatches(entry.info.attr, state.attr)) {
      continue;
    }
    record.name = entry.dos_name;
    record.attr = entry.info.attr;
    record.time = entry.info.time;
    record.size = entry.info.size;
    state.last = entry.key;
    return true;
  }
  return false;
}

bool HostDosView::FindFirst(std::string_view path, std::uint8_t attr, DosSearchRecord& record) {
  record.state = DosSearchState{};
  if (attr == AttrVolume) return false;
  const auto [dir_text, pattern] = dosview::SplitLastComponent(path);
  const auto dir = ResolveDirectory(dir_text);
  if (!dir) return false;
  const auto cached = state_->cache.Get(dir->host_path);
  if (!cached) {
    Failed(errno);
    return false;
  }
  if (!cached->table->readable()) {
    Missing(*cached);
    return false;
  }
  DosSearchState& state = record.state;
  state.device = cached->key.device;
  state.directory = cached->key.inode;
  state.generation = cached->generation;
  state.attr = attr;
  state.pattern = dosview::PaddedPattern(pattern);
  return Search(record, *cached);
}

bool HostDosView::FindNext(DosSearchRecord& record) {
  const CachedTable* cached =
      state_->cache.Peek(DirKey{record.state.device, record.state.directory});
  if (cached == nullptr) return false;
  return Search(record, *cached);
}

std::optional<HostDosView::FileIdentity> HostDosView::IdentityOfFound(
    const DosSearchRecord& record) {
  const CachedTable* cached =
      state_->cache.Peek(DirKey{record.state.device, record.state.directory});
  if (cached == nullptr || cached->generation != record.state.generation ||
      record.state.next <= kDots) {
    return std::nullopt;
  }
  const auto entries = cached->table->entries();
  const std::size_t at = record.state.next - 1 - kDots;
  if (at >= entries.size()) return std::nullopt;
  return IdentityIn(entries[at].info);
}

// --- Opening files ------------------------------------------------------------

std::unique_ptr<InputFile> HostDosView::OpenRead(std::string_view path) {
  if (EndsWithSeparator(path)) {
    Failed(EISDIR);
    return nullptr;
  }
  const auto found = Resolve(path);
  if (!found) return nullptr;
  if ((found->attr & (AttrDirectory | AttrSystem)) != 0) {
    Failed((found->attr & AttrDirectory) != 0 ? EISDIR : EINVAL);
    return nullptr;
  }
  auto file = OpenHostInput(found->host_path.c_str());
  if (!file) Failed(errno);
  return file;
}

DosFileSystem::Opener HostDosView::OpenerOf(std::string_view path, const DosSearchRecord& record) {
  const DosSearchState& state = record.state;
  if (const CachedTable* cached = state_->cache.Peek(DirKey{state.device, state.directory});
      cached != nullptr && cached->generation == state.generation && cached->table->fd() >= 0) {
    // The entry the search found last, as a rule; else the one of that name.
    const auto entries = cached->table->entries();
    const std::size_t at = state.next - kDots - 1;
    const dosview::TableEntry* entry =
        state.next > kDots && at < entries.size() && entries[at].dos_name == record.name
            ? &entries[at]
            : cached->table->FindDos(dosview::PaddedOf(record.name));
    if (entry != nullptr && (entry->info.attr & (AttrDirectory | AttrSystem)) == 0) {
      // A regular file of the directory's own file system, on the machine's
      // own disks, is opened without a stat (not one a link leads away to).
      if (entry->info.device == state.device &&
          state_->cache.OnOwnDisk({}, state.device, cached->table->fd())) {
        return [dir = cached->table->handle(), name = entry->host_name] {
          return OpenHostRegularAt(dir->fd(), name.c_str());
        };
      }
      return [dir = cached->table->handle(), name = entry->host_name] {
        return OpenHostInputAt(dir->fd(), name.c_str());
      };
    }
  }
  std::optional<Found> found;
  if (!EndsWithSeparator(path)) found = Resolve(path);
  if (!found || (found->attr & (AttrDirectory | AttrSystem)) != 0) {
    return [] { return std::unique_ptr<InputFile>(); };
  }
  if (found->table && found->table->fd() >= 0) {
    return [dir = found->table->handle(), name = std::string(found->host_name)] {
      return OpenHostInputAt(dir->fd(), name.c_str());
    };
  }
  return [host_path = std::move(found->host_path)] { return OpenHostInput(host_path.c_str()); };
}

bool HostDosView::AnswersOverALink(std::string_view directory) {
  const auto dir = ResolveDirectory(directory);
  if (!dir) return false;
  const auto cached = state_->cache.Get(dir->host_path);
  if (!cached) return false;
  return state_->cache.OverALink(dir->host_path, cached->key.device, cached->table->fd());
}

WrittenNameAnswer HostDosView::WrittenName(std::string_view path) {
  const auto [dir_text, name_text] = dosview::SplitLastComponent(path);
  const auto name = dosview::ComponentName(name_text);
  if (!name) return {std::nullopt, "Not a DOS file name"};
  if (!dosview::PlainDosName(*name)) {
    // A device name: only an entry the host already has under it is a file.
    const auto dir = ResolveDirectory(dir_text);
    if (!dir || !LookupChild(dir->host_path, *name)) return {std::nullopt, "A DOS device name"};
  }
  return {Concat<DosPath::capacity>({dir_text, name->view()}), {}};
}

std::unique_ptr<OutputFile> HostDosView::OpenAppend(std::string_view path) {
  const auto [dir_text, name_text] = dosview::SplitLastComponent(path);
  const auto name = dosview::ComponentName(name_text);
  if (!name) {
    Failed(EINVAL);
    return nullptr;
  }
  const auto dir = ResolveDirectory(dir_text);
  if (!dir) return nullptr;
  const auto open = [this](const std::string& host_path) {
    auto file = OpenHostAppend(host_path.c_str(), false);
    if (!file) Failed(errno);
    return file;
  };
  if (const auto existing = LookupChild(dir->host_path, *name)) {
    if ((existing->attr & (AttrDirectory | AttrSystem)) != 0) {
      Failed((existing->attr & AttrDirectory) != 0 ? EISDIR : EINVAL);
      return nullptr;
    }
    return open(existing->host_path);
  }
  if (!dosview::PlainDosName(*name)) {
    Failed(EINVAL);  // a device name
    return nullptr;
  }
  const std::string host_path = dosview::JoinHostPath(dir->host_path, name->view());
  if (!CreateExclusive(host_path)) {
    Failed(errno);
    return nullptr;
  }
  return open(host_path);
}

std::unique_ptr<DosFileSystem> CreateHostDosView() {
  return std::make_unique<HostDosView>();
}

std::optional<DosPath> DosPathOfHostPath(std::string_view host_path) {
  HostDosView view;
  return view.DosPathOf(host_path);
}

}  // namespace quento
