/*
 * Chooses where list file opens lead and lets a one-way descriptor pass for a file that can be
 * read and cut back. Appended bytes collect in held_, and Send moves them from there to the
 * descriptor, copying the earliest into head_. File offsets below sent_ are gone but for that
 * head; the rest are in held_. The owner must call Finish after the last append, since closing a
 * StreamFile sends nothing.
 */
#include "listing/batch/list_target.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/host_files.h"

namespace quento {
namespace {

// An open of the stream: the list file closes and opens it again between
// directory runs, and the stream goes on.
class StreamFile final : public OutputFile {
 public:
  explicit StreamFile(HeldBackStream& stream) : stream_(stream) {}
  std::optional<std::uint64_t> Size() override { return stream_.Size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t position, std::span<std::byte> buffer) override {
    return stream_.ReadAt(position, buffer);
  }
  bool Truncate(std::uint64_t size) override { return stream_.Truncate(size); }
  bool Append(std::span<const std::byte> bytes) override { return stream_.Append(bytes); }

 private:
  HeldBackStream& stream_;
};

}  // namespace

std::optional<std::size_t> HeldBackStream::ReadAt(std::uint64_t position,
                                                  std::span<std::byte> buffer) const {
  if (position < sent_) {
    // Sent bytes are gone but for the head.
    if (position + buffer.size() > head_.size()) return std::nullopt;
    std::memcpy(buffer.data(), head_.data() + position, buffer.size());
    return buffer.size();
  }
  const std::uint64_t at = position - sent_;
  if (at >= held_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(buffer.size(), held_.size() - at);
  std::memcpy(buffer.data(), held_.data() + at, n);
  return n;
}

bool HeldBackStream::Truncate(std::uint64_t size) {
  // Neither takes back sent bytes nor grows the file.
  if (size < sent_ || size > Size()) return false;
  held_.resize(static_cast<std::size_t>(size - sent_));
  return true;
}

bool HeldBackStream::Append(std::span<const std::byte> bytes) {
  if (failed_) return false;
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  // Send in large steps, keeping the last kHeldBack bytes.
  if (held_.size() < 2 * kHeldBack) return true;
  return Send(held_.size() - kHeldBack);
}

bool HeldBackStream::Finish() {
  return Send(held_.size()) && !failed_;
}

bool HeldBackStream::Send(std::size_t count) {
  std::size_t done = 0;
  while (done < count && !failed_) {
    const ssize_t n = ::write(fd_, held_.data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 counts as failure too, or the loop might never end.
    if (n <= 0) {
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Runs even after a failure, so that head_, held_ and sent_ agree on the bytes that did go out.
  if (head_.size() < kHead) {
    const std::size_t keep = std::min(kHead - head_.size(), done);
    head_.insert(head_.end(), held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(keep));
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
  sent_ += done;
  return !failed_;
}

std::unique_ptr<OutputFile> ListTarget::OpenAppend(std::string_view path) {
  // The stream wins over a host path.
  if (stream_ != nullptr) return std::make_unique<StreamFile>(*stream_);
  if (host_path_.empty()) return view_.OpenAppend(path);
  return OpenHostAppend(host_path_.c_str(), true);
}

}  // namespace quento
