#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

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

 private:
  int fd_;
};

// Opens without blocking and keeps the descriptor only for a regular file
// (whose size at the opening goes to size, when asked for).
// O_NONBLOCK stays set: it changes nothing for reads and writes of a regular file.
int OpenRegular(const char* path, int flags, mode_t mode, std::uint64_t* size = nullptr) {
  Descriptor fd(::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  if (fd.get() < 0) return -1;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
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
  HostInputFile(int fd, std::uint64_t opened_size) : fd_(fd), opened_size_(opened_size) {}

  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    if (position > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    const ssize_t n = PreadFully(fd_.get(), buffer.data(), buffer.size(),
                                 static_cast<off_t>(position), opened_size_);
    if (n < 0) return std::nullopt;
    return static_cast<std::size_t>(n);
  }

  std::optional<std::uint64_t> Size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

 private:
  Descriptor fd_;
  std::uint64_t opened_size_;  // a short read up to here is the file's end
};

class HostOutputFile final : public OutputFile {
 public:
  explicit HostOutputFile(int fd) : fd_(fd) {}

  std::optional<std::uint64_t> Size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    const ssize_t n =
        PreadFully(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(position));
    if (n < 0) return std::nullopt;
    return static_cast<std::size_t>(n);
  }

  bool Truncate(std::uint64_t size) override {
    while (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  bool Append(std::span<const std::byte> bytes) override {
    ssize_t n;
    do {
      n = ::write(fd_.get(), bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(bytes.size())) return true;
    if (n > 0) {
      // Only the size after the write is known for certain: another program
      // may have appended since this file's last write.
      if (const auto size = Size(); size && *size >= static_cast<std::uint64_t>(n)) {
        (void)Truncate(*size - static_cast<std::uint64_t>(n));
      }
    }
    return false;
  }

 private:
  Descriptor fd_;
};

}  // namespace

std::unique_ptr<InputFile> OpenHostInput(const char* host_path) {
  std::uint64_t size = 0;
  const int fd = OpenRegular(host_path, O_RDONLY, 0, &size);
  if (fd < 0) return nullptr;
  return std::make_unique<HostInputFile>(fd, size);
}

std::unique_ptr<OutputFile> OpenHostAppend(const char* host_path, bool create) {
  const int fd = OpenRegular(host_path, O_RDWR | O_APPEND | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<HostOutputFile>(fd);
}

}  // namespace quento
