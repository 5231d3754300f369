#pragma once
// Where the batch listing's list file goes: QUENTO.LST of the current
// directory (through the DOS view), a host file the user named, or standard
// output.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace quento {

// The list file as a stream on a descriptor (standard output), with the same
// bytes a new list file would get. A list file may be cut back at an
// end-of-file mark in its last 128 bytes, so the stream holds back its last
// bytes until they can no longer be cut: a cut into bytes already sent fails
// as a write would (it takes hundreds of lines of marks in a row to reach).
// Its first bytes stay readable, for the look at a list file's beginning.
class HeldBackStream {
 public:
  static constexpr std::size_t kHeldBack = 64 * 1024;
  static constexpr std::size_t kHead = 512;

  explicit HeldBackStream(int fd) : fd_(fd) {}

  [[nodiscard]] std::uint64_t Size() const { return sent_ + held_.size(); }
  [[nodiscard]] std::optional<std::size_t> ReadAt(std::uint64_t position,
                                                  std::span<std::byte> buffer) const;
  [[nodiscard]] bool Truncate(std::uint64_t size);
  [[nodiscard]] bool Append(std::span<const std::byte> bytes);
  // Sends everything held back; true when every byte ever appended was sent.
  [[nodiscard]] bool Finish();

 private:
  [[nodiscard]] bool Send(std::size_t count);

  int fd_;
  std::uint64_t sent_ = 0;
  std::vector<std::byte> held_;
  std::vector<std::byte> head_;  // the first kHead bytes ever sent
  bool failed_ = false;
};

// The DOS view for everything but the list file, which is the host file the
// user named (created when it does not exist) or the stream.
class ListTarget final : public DosFileSystem {
 public:
  // host_path: empty for the DOS view's own QUENTO.LST.
  ListTarget(DosFileSystem& view, std::string host_path, HeldBackStream* stream)
      : view_(view), host_path_(std::move(host_path)), stream_(stream) {}

  bool FindFirst(std::string_view path, std::uint8_t attr, DosSearchRecord& record) override {
    return view_.FindFirst(path, attr, record);
  }
  bool FindNext(DosSearchRecord& record) override { return view_.FindNext(record); }
  std::optional<DosPath> CurrentDirectory(std::uint8_t drive) override {
    return view_.CurrentDirectory(drive);
  }
  std::unique_ptr<InputFile> OpenRead(std::string_view path) override {
    return view_.OpenRead(path);
  }
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override;

 private:
  DosFileSystem& view_;
  std::string host_path_;
  HeldBackStream* stream_;
};

}  // namespace quento
