#pragma once
// The in-memory DOS file system, with bare relative names (such as the
// default list file QUENTO.LST) taken in the current directory of drive C:.

#include <string>

#include "tests/fakes/fake_dos_file_system.h"

namespace quento {

class RelativeDosFileSystem : public FakeDosFileSystem {
 public:
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
    const bool relative = path.size() < 2 || path[1] != ':';
    return FakeDosFileSystem::OpenAppend(relative ? "C:" + std::string(path) : std::string(path));
  }
};

}  // namespace quento
