#pragma once
// What the listing shows while it works. The interactive program draws on
// the text page (ScreenListingDisplay); the batch listing writes plain lines
// to a stream. The listing's logic is the same for both.

#include <cstdint>
#include <string_view>

namespace quento {

// What the walk of one archive shows.
class ArchiveDisplay {
 public:
  virtual ~ArchiveDisplay() = default;
  // "Error opening " + path, then the 5 s pause.
  virtual void ShowOpenError(std::string_view /*path*/) {}
  // path + " isn't an zip file!"
  virtual void ShowNotZip(std::string_view /*path*/) {}
  // "Added " + the member line: the progress of the walk.
  virtual void ShowMemberAdded(std::string_view /*member_line*/) {}
};

}  // namespace quento
