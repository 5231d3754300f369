#include "host/dos_view/host_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/dos_view/detail/write_record.h"

namespace quento {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens without blocking and keeps the descriptor only for a regular file
// (whose size at the opening goes to size, when asked for).
// O_NONBLOCK stays set: it changes nothing for reads and writes of a regular file.
int OpenRegular(const char* path, int flags, mode_t mode, std::uint64_t* size = nullptr,
                int dir_fd = AT_FDCWD) {
  Descriptor fd(::openat(dir_fd, path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  if (fd.get() < 0) return -1;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  return fd.release();
}

// Reads size bytes at `at`, fewer only where the file ends. A read that gives
// fewer is tried again for the rest unless it reached known_end, where the
// file was known to end: a read up to the end of a file of known size costs
// one system call, not two.
ssize_t PreadFully(int fd, std::byte* data, std::size_t size, off_t at,
                   std::uint64_t known_end = ~std::uint64_t{0}) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    if (static_cast<std::uint64_t>(at) + done >= known_end) break;
  }
  return static_cast<ssize_t>(done);
}

// Every read is one positioned read of the descriptor (repeated when a
// signal or the file system cuts it short): the readers above keep their
// own windows.
class HostInputFile final : public InputFile {
 public:
  HostInputFile(int fd, std::uint64_t opened_size) : fd_(fd), size_(opened_size) {}
  // A file opened without a stat, on a file system whose reads of a regular
  // file end short only at its end: the first read that does tells its size.
  explicit HostInputFile(int fd) : fd_(fd) {}

  // May be called from several threads at once (a test of the members
  // reads beside the walk).
  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    if (position > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    const std::uint64_t size = size_.load(std::memory_order_relaxed);
    if (size == kUntold) return ReadUntold(position, buffer);
    const ssize_t n =
        PreadFully(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(position), size);
    if (n < 0) return std::nullopt;
    return static_cast<std::size_t>(n);
  }

  // The size the file had when it was opened (or when first told): an
  // archive is read as it stood then, and its one stat is that one.
  std::optional<std::uint64_t> Size() override {
    std::uint64_t size = size_.load(std::memory_order_relaxed);
    if (size == kUntold) {
      struct stat st {};
      if (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
      size = static_cast<std::uint64_t>(st.st_size);
      size_.store(size, std::memory_order_relaxed);
    }
    return size;
  }

 private:
  static constexpr std::uint64_t kUntold = ~std::uint64_t{0};

  std::optional<std::size_t> ReadUntold(std::uint64_t position, std::span<std::byte> buffer) {
    for (;;) {
      const ssize_t n =
          ::pread(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(position));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n > 0 && static_cast<std::size_t>(n) < buffer.size()) {
        size_.store(position + static_cast<std::uint64_t>(n), std::memory_order_relaxed);
      }
      return static_cast<std::size_t>(n);
    }
  }

  Descriptor fd_;
  // A short read up to here is the file's end; kUntold until it is known.
  std::atomic<std::uint64_t> size_{kUntold};
};

// Writes all of bytes, in as many write() calls as it takes; the count that
// reached the file. Async-signal-safe.
std::size_t WriteAll(int fd, std::span<const std::byte> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}

// A regular file open for reading and appending. Append, Size, Truncate and
// Unlock make only async-signal-safe calls, so that the batch listing can
// write its held-back lines from a signal handler.
//
// Before each write that might stop part-way (one that crosses a page
// boundary), the file gets the record of that write (detail/write_record.h),
// and the run that opens it next under its lock mends the end that a kill
// left inside it. The record goes with a clean close.
class HostListFile final : public OutputFile {
 public:
  // path: the name it was opened by; st: its stat.
  HostListFile(int fd, const char* path, const struct stat& st)
      : fd_(fd),
        path_(path),
        device_(st.st_dev),
        inode_(st.st_ino),
        left_size_(static_cast<std::uint64_t>(st.st_size)),
        page_(static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE))) {}
  HostListFile(const HostListFile&) = delete;
  HostListFile& operator=(const HostListFile&) = delete;
  ~HostListFile() override {
    if (recorded_ && locked_) (void)::fremovexattr(fd_.get(), dosview::WriteRecordAttribute);
  }

  // One stat of its name.
  bool StillAsLeft() override {
    struct stat st {};
    return left_size_ && ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ &&
           st.st_ino == inode_ && static_cast<std::uint64_t>(st.st_size) == *left_size_;
  }

  // The size read is where this program's writes go on from (the list file
  // asks it once it holds the lock).
  std::optional<std::uint64_t> Size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return Failed(std::nullopt);
    left_size_ = static_cast<std::uint64_t>(st.st_size);
    return left_size_;
  }

  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    const ssize_t n =
        PreadFully(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(position));
    if (n < 0) return Failed(std::nullopt);
    return static_cast<std::size_t>(n);
  }

  // A cut takes back whole lines of this run's (an archive's lines taken back
  // to a mark), so the file ends a line: the record of the last write, which
  // the cut may leave the file ending inside, goes, lest the next run take
  // the file for one killed inside that write and cut it further.
  bool Truncate(std::uint64_t size) override {
    left_size_.reset();
    while (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) return Failed(false);
    }
    left_size_ = size;
    if (recorded_) {
      (void)::fremovexattr(fd_.get(), dosview::WriteRecordAttribute);
      recorded_ = false;
    }
    return true;
  }

  // A write that fails part-way is taken back when the file then ends where
  // this write put its end (so that what is cut is this write's own);
  // otherwise, or when the cut fails, what stayed is told by Failure().
  bool Append(std::span<const std::byte> bytes) override {
    failure_ = {};
    const auto before = left_size_ ? left_size_ : Size();
    if (!before) return false;
    left_size_.reset();
    Record(*before, bytes);
    errno = 0;
    const std::size_t done = WriteAll(fd_.get(), bytes);
    if (done == bytes.size()) {
      left_size_ = *before + done;
      return true;
    }
    failure_.error = errno != 0 ? errno : EIO;
    if (done > 0) TakeBack(*before, done);
    return false;
  }

  [[nodiscard]] bool Cuttable() const override { return true; }

  bool TryLock() override {
    for (;;) {
      if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return locked_ = true;
      if (errno == EINTR) continue;
      // A file system without locks has none to wait for.
      return errno != EWOULDBLOCK;
    }
  }

  bool Lock() override {
    for (;;) {
      if (::flock(fd_.get(), LOCK_EX) == 0) return locked_ = true;
      if (errno != EINTR) return Failed(false);
    }
  }

  void Unlock() override {
    locked_ = false;
    (void)::flock(fd_.get(), LOCK_UN);
  }

  // Only under the lock: without one, the record may be of a run that is
  // writing still.
  void MendTornEnd() override {
    if (!locked_) return;
    std::array<std::byte, dosview::MaxEncodedRecord> raw{};
    const ssize_t length =
        ::fgetxattr(fd_.get(), dosview::WriteRecordAttribute, raw.data(), raw.size());
    if (length < 0) return;  // none, or a file system without such records
    const auto record =
        dosview::DecodeWriteRecord(std::span(raw).first(static_cast<std::size_t>(length)));
    const auto size = Size();
    if (record && size && *size > record->start && *size - record->start < record->count) {
      std::vector<std::byte> tail(static_cast<std::size_t>(*size - record->start));
      const ssize_t n =
          PreadFully(fd_.get(), tail.data(), tail.size(), static_cast<off_t>(record->start));
      if (n == static_cast<ssize_t>(tail.size()) &&
          dosview::EndsInsideRecordedWrite(*record, tail)) {
        (void)Truncate(record->start);
      }
    }
    // The run that left it is over: the record has done its work.
    (void)::fremovexattr(fd_.get(), dosview::WriteRecordAttribute);
  }

  [[nodiscard]] FileFailure Failure() const override { return failure_; }

 private:
  template <typename T>
  T Failed(T value) {
    failure_.error = errno;
    return value;
  }

  // Keeps the record of a write of bytes at start, if it might stop part-way
  // (under the lock only: no run mends a file without it).
  void Record(std::uint64_t start, std::span<const std::byte> bytes) {
    if (!records_ || !locked_) return;
    const auto record = dosview::RecordOfWrite(start, bytes, page_);
    if (!record) return;
    std::array<std::byte, dosview::MaxEncodedRecord> raw{};
    const std::size_t length = dosview::EncodeWriteRecord(*record, raw);
    if (::fsetxattr(fd_.get(), dosview::WriteRecordAttribute, raw.data(), length, 0) == 0) {
      recorded_ = true;
      return;
    }
    // No records here (the file system keeps none, or has no room): an
    // older one must not stand for this write.
    records_ = false;
    if (recorded_) (void)::fremovexattr(fd_.get(), dosview::WriteRecordAttribute);
    recorded_ = false;
  }

  // Cuts the done bytes of a write that failed part-way from start off
  // again, unless the file has grown otherwise meanwhile; what stays is told.
  void TakeBack(std::uint64_t start, std::size_t done) {
    struct stat st {};
    int why = 0;
    if (::fstat(fd_.get(), &st) != 0) {
      why = errno;
    } else if (static_cast<std::uint64_t>(st.st_size) == start + done) {
      for (;;) {
        if (::ftruncate(fd_.get(), static_cast<off_t>(start)) == 0) {
          left_size_ = start;
          return;
        }
        if (errno != EINTR) break;
      }
      why = errno;
    }
    failure_.stranded = done;
    failure_.stranded_error = why;
  }

  Descriptor fd_;
  std::string path_;
  dev_t device_;
  ino_t inode_;
  // The size its opening found and this program's writes made since:
  // with the lock held, where the next write begins (a file another program
  // grows without the lock makes that wrong, and then neither a record nor a
  // take-back cuts); unknown after a write or cut that failed. Written by
  // Append and Truncate alone, which a signal handler may call: an optional
  // of a plain integer, no allocation.
  std::optional<std::uint64_t> left_size_;
  std::uint32_t page_;
  bool locked_ = false;    // this file's lock is held
  bool records_ = true;    // the file system keeps records
  bool recorded_ = false;  // a record of this run's is on the file
  FileFailure failure_;
};

// A FIFO, a character device (a terminal, /dev/null) or a descriptor given
// (standard output): written to as it is. Nothing is ever read from it: it
// reads as an empty file. A write that fails part-way is taken back only
// where the descriptor holds a regular file at its end (standard output sent
// to a file); from a pipe or a terminal what went cannot come back. Append
// is async-signal-safe.
class HostStreamFile final : public OutputFile {
 public:
  HostStreamFile(int fd, bool owned) : fd_(fd), owned_(owned) {}
  HostStreamFile(const HostStreamFile&) = delete;
  HostStreamFile& operator=(const HostStreamFile&) = delete;
  ~HostStreamFile() override {
    if (owned_) ::close(fd_);
  }

  std::optional<std::uint64_t> Size() override { return 0; }
  std::optional<std::size_t> ReadAt(std::uint64_t, std::span<std::byte>) override { return 0; }
  bool Truncate(std::uint64_t size) override { return size == 0; }
  bool Append(std::span<const std::byte> bytes) override {
    failure_ = {};
    errno = 0;
    const std::size_t done = WriteAll(fd_, bytes);
    if (done == bytes.size()) return true;
    failure_.error = errno != 0 ? errno : EIO;
    if (done > 0) TakeBack(done);
    return false;
  }

  [[nodiscard]] FileFailure Failure() const override { return failure_; }

 private:
  // Cuts the last `done` bytes written off a regular file whose end they are.
  void TakeBack(std::size_t done) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at != st.st_size || static_cast<std::uint64_t>(at) < done) {
      failure_.stranded = done;  // the file has grown otherwise meanwhile
      return;
    }
    const off_t back = at - static_cast<off_t>(done);
    while (::ftruncate(fd_, back) != 0) {
      if (errno == EINTR) continue;
      failure_.stranded = done;
      failure_.stranded_error = errno;
      return;
    }
    (void)::lseek(fd_, back, SEEK_SET);
  }

  int fd_;
  bool owned_;
  FileFailure failure_;
};

// Opens path for writing at its end. A FIFO is opened for writing only, so
// that nothing ever reads from it; without a reader the open waits for one
// when wait_for_reader is set, and fails otherwise.
int OpenForWriting(const char* path, bool create, bool wait_for_reader) {
  const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  int fd = ::open(path, flags | O_NONBLOCK, 0666);
  if (fd < 0 && errno == ENXIO && wait_for_reader) {
    do {
      fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
  }
  return fd;
}

// A descriptor for reading and appending on the regular file that fd (open
// for writing only) holds: through /proc/self/fd, which names that very
// file; without /proc through its path, when that still names the same file.
int ReopenRegular(int fd, const char* path, const struct stat& st) {
  const int flags = O_RDWR | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  std::array<char, 32> proc{};
  std::snprintf(proc.data(), proc.size(), "/proc/self/fd/%d", fd);
  Descriptor again(::open(proc.data(), flags));
  if (again.get() < 0 && errno == ENOENT) again.reset(::open(path, flags));
  struct stat now {};
  if (again.get() < 0 || ::fstat(again.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
      now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
    if (again.get() >= 0) errno = ENOENT;  // another file by now
    return -1;
  }
  return again.release();
}

std::unique_ptr<OutputFile> OpenOutput(const char* path, bool create, bool streams,
                                       OutputKind* kind) {
  Descriptor fd(OpenForWriting(path, create, streams));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode)) {
    const int file = ReopenRegular(fd.get(), path, st);
    if (file < 0) return nullptr;
    if (kind != nullptr) *kind = OutputKind::Regular;
    return std::make_unique<HostListFile>(file, path, st);
  }
  // A block device is no place for a list: appending there would write
  // over the data of whatever it holds.
  if (!streams || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  // Writes wait for a slow reader, as every writer's do.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
  if (kind != nullptr) *kind = OutputKind::Stream;
  return std::make_unique<HostStreamFile>(fd.release(), true);
}

}  // namespace

std::unique_ptr<InputFile> OpenHostInput(const char* host_path) {
  std::uint64_t size = 0;
  const int fd = OpenRegular(host_path, O_RDONLY, 0, &size);
  if (fd < 0) return nullptr;
  return std::make_unique<HostInputFile>(fd, size);
}

std::unique_ptr<InputFile> OpenHostInputAt(int dir_fd, const char* name) {
  std::uint64_t size = 0;
  const int fd = OpenRegular(name, O_RDONLY, 0, &size, dir_fd);
  if (fd < 0) return nullptr;
  return std::make_unique<HostInputFile>(fd, size);
}

std::unique_ptr<InputFile> OpenHostRegularAt(int dir_fd, const char* name) {
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::make_unique<HostInputFile>(fd);
}

std::unique_ptr<OutputFile> OpenHostAppend(const char* host_path, bool create) {
  return OpenOutput(host_path, create, false, nullptr);
}

std::unique_ptr<OutputFile> OpenHostOutput(const char* host_path, bool create, OutputKind& kind) {
  return OpenOutput(host_path, create, true, &kind);
}

std::unique_ptr<OutputFile> OpenHostStream(int fd) {
  return std::make_unique<HostStreamFile>(fd, false);
}

}  // namespace quento
