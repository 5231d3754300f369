#pragma once
// An ArchiveDisplay that records what the listing showed.

#include <string>
#include <vector>

#include "listing/listing_display.h"

namespace quento {

class RecordingArchiveDisplay : public ArchiveDisplay {
 public:
  void ShowOpenError(std::string_view path) override {
    shown.push_back("open " + std::string(path));
  }
  void ShowNotZip(std::string_view path) override {
    shown.push_back("notzip " + std::string(path));
  }
  void ShowMemberAdded(std::string_view line) override { added.emplace_back(line); }

  std::vector<std::string> shown;
  std::vector<std::string> added;
};

}  // namespace quento
