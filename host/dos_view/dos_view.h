#pragma once
// The DOS view of the host file system. Drive C: is the host root "/" and
// the only drive; its current directory is the process's working directory.
// Every host entry has one upper-case 8.3 name, given out per directory from
// the set of host names alone (detail/dos_names.h), and one
// table per directory serves searches, lookups and opens alike.
//
//   /home/ann/zips/Backup-2023-Full.zip   is   C:\HOME\ANN\ZIPS\BACKUP~1.ZIP
//
// Paths are absolute (C:\..., \...), drive-relative (C:NAME) or relative to
// the working directory; "." and ".." are resolved textually, and each other
// component is taken as DOS takes it (upper case, base cut to 8 characters,
// extension to 3) and looked up case-insensitively through the tables. In a
// directory that may be searched but not listed, only a host name spelled
// exactly as its DOS name can be found (by its stat).
//
// Host paths are only ever built from names the host listed and from valid
// 8.3 names; no DOS path text reaches the host unchecked.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file_system.h"

namespace quento {

namespace dosview {
class DirectoryTable;
struct CachedTable;
struct DosPathParts;
struct ViewCounters;
}  // namespace dosview

class HostDosView final : public DosFileSystem {
 public:
  // settle_ns: see TableCache; only tests pass a value.
  explicit HostDosView(std::optional<std::int64_t> settle_ns = std::nullopt);
  HostDosView(const HostDosView&) = delete;
  HostDosView& operator=(const HostDosView&) = delete;
  ~HostDosView() override;

  // Entries come in the blank-padded 8+3 order of their DOS names, after "."
  // and ".." (which only subdirectories have). A directory that cannot be
  // read finds nothing; so does every drive but C: and a search for the
  // volume label alone (the host has none).
  [[nodiscard]] bool FindFirst(std::string_view path, std::uint8_t attr,
                               DosSearchRecord& record) override;
  [[nodiscard]] bool FindNext(DosSearchRecord& record) override;

  // C: (drive 0 or 3) only. Nothing when the working directory no longer
  // exists, lies where the view cannot name it (under a directory that cannot
  // be listed), or its DOS path would be longer than a DosPath holds: a path
  // cut short would name another directory.
  [[nodiscard]] std::optional<DosPath> CurrentDirectory(std::uint8_t drive) override;

  // Only regular files; special files (fifos, sockets, devices) are never opened.
  [[nodiscard]] std::unique_ptr<InputFile> OpenRead(std::string_view path) override;
  // The entry is taken from the table the search walked (the path is
  // resolved when that table is gone); the opener opens the file relative
  // to its directory (which stays open while the opener lives), from any
  // thread.
  [[nodiscard]] Opener OpenerOf(std::string_view path, const DosSearchRecord& found) override;
  // A FUSE, NFS, SMB, 9p, Ceph, AFS or similar file system, by its type
  // (asked once per device).
  [[nodiscard]] bool AnswersOverALink(std::string_view directory) override;
  // An existing regular file, or a new one created under its DOS name (upper
  // case, a valid 8.3 name, no device) in the resolved directory.
  [[nodiscard]] std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override;

  // Why the last call that failed did: ENOENT, ENOTDIR, EACCES, EMFILE, ...
  [[nodiscard]] int ExtendedError() const override;

  // The name the host lists for the entry, in code page 437 (see the seam);
  // nothing for a root and for a path that names nothing.
  [[nodiscard]] std::optional<Text> HostName(std::string_view dos_path) override;

  // The path OpenAppend writes (see the seam).
  [[nodiscard]] WrittenNameAnswer WrittenName(std::string_view path) override;

  // A typed host path (see the seam).
  [[nodiscard]] HostPathAnswer DosPathOfTyped(std::string_view typed,
                                              std::string_view base_dir) override;

  // The DOS path of a host directory (absolute, or relative to the working
  // directory), ending in "\": the directory that `quento --list DIR` lists.
  // Nothing when it is no directory or cannot be named (as CurrentDirectory).
  [[nodiscard]] std::optional<DosPath> DosPathOf(std::string_view host_path);
  // The same; on failure error tells why, as an errno value: that of the
  // host (ENOENT, EACCES, ...), ENOTDIR for no directory, ENAMETOOLONG when
  // the DOS path would not fit a DosPath, EACCES when a directory on the way
  // cannot be listed to name it.
  [[nodiscard]] std::optional<DosPath> DosPathOf(std::string_view host_path, int& error);

  // A directory as the host sees it: where it is, which one it is, and
  // whether it can be listed.
  struct DirectoryCheck {
    std::string host_path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    int error = 0;  // 0, or the errno value for which it cannot be listed
  };
  // The directory a DOS path names; nothing when it names none.
  [[nodiscard]] std::optional<DirectoryCheck> CheckDirectory(std::string_view dos_dir);

  // From now on, the host directory that each absolute DOS directory path
  // resolves to is kept, for one program run over a tree: opening
  // C:\A\B\X.ZIP then costs the stat that revalidates B's table and the
  // file's own fstat, not a stat per directory on the way. A directory
  // replaced meanwhile is noticed (by its identity) and resolved anew; an
  // alias that moves to another host directory during the run is not.
  void CacheResolutions();

  // From now on (a program run over a tree, which visits each directory
  // once) a directory is read once, and its table serves every search and
  // lookup after that without a stat to see whether it changed; entries
  // are told apart by the kind the directory read gives, stat'ed only where
  // it gives none: searches then report no time, size or read-only bit.
  // Implies CacheResolutions().
  void ReadEachDirectoryOnce();

  // The host path of the entry a DOS path names; nothing when none.
  [[nodiscard]] std::optional<std::string> HostPathOf(std::string_view dos_path);

  // The file a DOS path names (device and inode, after following links), as
  // the stat that found it told; nothing when it names none.
  struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  [[nodiscard]] std::optional<FileIdentity> IdentityOf(std::string_view dos_path);
  // The same of the entry a search found last, from the search's own table
  // (no stat); nothing when that table has been read again since.
  [[nodiscard]] std::optional<FileIdentity> IdentityOfFound(const DosSearchRecord& record);

  // What the view has done: its stats and the tables it read (detail/table_cache.h).
  [[nodiscard]] const dosview::ViewCounters& counters() const;

 private:
  struct Found {
    std::string host_path;
    std::uint8_t attr = 0;
    std::optional<FileIdentity> identity;  // nothing where the stat is not at hand
    // The table that lists it, when one did, and its host name there.
    std::shared_ptr<const dosview::DirectoryTable> table;
    std::string_view host_name;
  };

  [[nodiscard]] std::optional<Found> Resolve(std::string_view dos_path);
  // What the kept resolutions tell of a path: decided (found, or surely
  // not there), or nothing known.
  struct KeptLookup {
    bool decided = false;
    std::optional<Found> found;
  };
  struct KeptKeys;
  [[nodiscard]] static KeptKeys KeptKeysOf(const dosview::DosPathParts& parts);
  [[nodiscard]] KeptLookup LookupKept(const KeptKeys& keys);
  // Keeps the host directory of a kept key ("C:\A\B"), once its table is cached.
  void Keep(std::string_view key, const std::string& host_dir);
  [[nodiscard]] std::optional<Found> LookupChild(const std::string& host_dir, const DosName& name);
  // Valid until the next call; nullptr when dos_dir names no directory.
  [[nodiscard]] const Found* ResolveDirectory(std::string_view dos_dir);
  [[nodiscard]] std::optional<DosName> DosNameOfChild(const std::string& host_dir,
                                                      const std::string& host_name);
  // error: ENAMETOOLONG or EACCES (a name on the way cannot be given).
  [[nodiscard]] std::optional<std::string> DosTextOf(const std::string& canonical_host_path,
                                                     int& error);
  [[nodiscard]] bool Search(DosSearchRecord& record, const dosview::CachedTable& cached);
  // The entry of host_dir that the typed name (code page 437, its ASCII
  // letters in any case) names: its host name, and whether it is a directory.
  struct TypedMatch {
    std::string host_name;
    bool directory = false;
  };
  [[nodiscard]] std::optional<TypedMatch> MatchTyped(const std::string& host_dir,
                                                     std::string_view typed, bool& readable);
  // Notes why a call fails (ENOENT for 0); the error noted.
  int Failed(int error);
  int Missing(const dosview::CachedTable& cached);

  // The tables, their counters and the kept resolutions.
  struct State;
  std::unique_ptr<State> state_;
};

// The host's DOS view, for the host platform's factory.
[[nodiscard]] std::unique_ptr<DosFileSystem> CreateHostDosView();

// HostDosView::DosPathOf through a view of its own (the names, given by the
// same rules, are the ones every other view gives).
[[nodiscard]] std::optional<DosPath> DosPathOfHostPath(std::string_view host_path);

}  // namespace quento
