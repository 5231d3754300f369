#pragma once
// Host files by host path (as HostPathFiles) whose archives run a hook before
// each of their reads and count their openings: a seam for what happens to a
// file between the reads of one walk (a rename over it, a file replaced).

#include <functional>
#include <memory>
#include <string>

#include "tests/fakes/host_path_files.h"

namespace quento {

class HookedFiles : public HostPathFiles {
 public:
  // Called before each read of any archive opened here: the read's number
  // (0 the first) and position.
  std::function<void(int read, std::uint64_t position)> before_read;
  int opens = 0;

  std::unique_ptr<InputFile> OpenRead(std::string_view path) override {
    ++opens;
    auto file = HostPathFiles::OpenRead(path);
    if (!file) return nullptr;
    return std::make_unique<Hooked>(*this, std::move(file));
  }

 private:
  class Hooked final : public InputFile {
   public:
    Hooked(HookedFiles& owner, std::unique_ptr<InputFile> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    std::optional<std::size_t> ReadAt(std::uint64_t position,
                                      std::span<std::byte> buffer) override {
      if (owner_.before_read) owner_.before_read(reads_, position);
      ++reads_;
      return inner_->ReadAt(position, buffer);
    }
    std::optional<std::uint64_t> Size() override { return inner_->Size(); }

   private:
    HookedFiles& owner_;
    std::unique_ptr<InputFile> inner_;
    int reads_ = 0;
  };
};

}  // namespace quento
