#pragma once
// A DosFileSystem whose paths are host paths: tests of the listing over real
// files, without the DOS view's names.

#include <string>

#include "host/dos_view/host_files.h"
#include "platform/dos_file_system.h"

namespace quento {

class HostPathFiles : public DosFileSystem {
 public:
  bool FindFirst(std::string_view, std::uint8_t, DosSearchRecord&) override { return false; }
  bool FindNext(DosSearchRecord&) override { return false; }
  std::optional<DosPath> CurrentDirectory(std::uint8_t) override { return std::nullopt; }
  std::unique_ptr<InputFile> OpenRead(std::string_view path) override {
    return OpenHostInput(std::string(path).c_str());
  }
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
    return OpenHostAppend(std::string(path).c_str(), true);
  }
};

}  // namespace quento
