#pragma once
// What the listing shows while it works. The interactive program draws on
// the text page (ScreenListingDisplay); the batch listing writes plain lines
// to a stream (StreamListingDisplay). The listing's logic is the same for both.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"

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

// What one directory run shows, besides the walks of its archives.
class DirectoryRunDisplay : public ArchiveDisplay {
 public:
  // The processing box and "Processing ZIP files in " + directory.
  virtual void ShowProcessingBox(std::string_view /*directory*/) {}
  // "No Zip files found in " + directory.
  virtual void ShowNoZipFiles(std::string_view /*directory*/) {}
  // The "Filename for list? " prompt; name is empty on entry.
  virtual void AskListName(CountedText<36>& /*name*/) {}
  // "Found " + n + " ZIP files to process".
  virtual void ShowFound(std::uint32_t /*count*/) {}
  // "Processing File #" + k + " : " + path.
  virtual void ShowProcessingFile(std::uint32_t /*number*/, std::string_view /*path*/) {}
  // "Completed processing " + k + " ZIP files in " + directory, and
  // list_name + " listing updated" (list_name as typed, so it may be empty).
  virtual void ShowCompleted(std::uint32_t /*count*/, std::string_view /*directory*/,
                             std::string_view /*list_name*/) {}
  // "Error writing " + the list file's name, then the 5 s pause.
  virtual void ShowWriteError(std::string_view /*file_name*/) {}
};

}  // namespace quento
