#pragma once
// One archive held in memory, opened through the DosFileSystem interface,
// that records what was asked of it: every open, and every read with its
// position, the count asked for and the count given. For checking what a
// walk reads, not just what it lists.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_file_system.h"
#include "tests/fakes/memory_reader.h"

namespace quento {

class RecordingFiles : public DosFileSystem {
 public:
  struct ReadCall {
    int handle;  // which opening: 0, 1, ...
    std::uint64_t position;
    std::size_t asked;
    std::size_t given;
  };

  RecordingFiles(std::string path, std::span<const std::byte> bytes)
      : path_(std::move(path)), bytes_(bytes) {}

  bool FindFirst(std::string_view, std::uint8_t, DosSearchRecord&) override { return false; }
  bool FindNext(DosSearchRecord&) override { return false; }
  std::optional<DosPath> CurrentDirectory(std::uint8_t) override { return DosPath("C:\\"); }
  std::unique_ptr<InputFile> OpenRead(std::string_view path) override {
    opened.emplace_back(path);
    if (path != path_) return nullptr;
    return std::make_unique<Reader>(*this, static_cast<int>(opened.size()) - 1);
  }
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
    opened.emplace_back(path);
    return nullptr;
  }

  [[nodiscard]] std::uint64_t size() const { return bytes_.size(); }

  std::vector<std::string> opened;
  std::vector<ReadCall> reads;

 private:
  class Reader final : public InputFile {
   public:
    Reader(RecordingFiles& owner, int handle) : owner_(owner), handle_(handle) {}
    std::optional<std::size_t> ReadAt(std::uint64_t position,
                                      std::span<std::byte> buffer) override {
      const std::size_t n = CopyBytesAt(owner_.bytes_, position, buffer);
      owner_.reads.push_back({handle_, position, buffer.size(), n});
      return n;
    }
    std::optional<std::uint64_t> Size() override { return owner_.bytes_.size(); }

   private:
    RecordingFiles& owner_;
    int handle_;
  };

  std::string path_;
  std::span<const std::byte> bytes_;
};

}  // namespace quento
