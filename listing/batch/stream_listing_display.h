#pragma once
// The listing's messages as plain lines on a stream (the batch listing's
// stderr). When the stream is a terminal, the progress (the archive being
// listed, the member added last) is one line updated in place, a few times a
// second at most; otherwise only the messages are written.

#include <chrono>
#include <cstdio>
#include <string>

#include "listing/listing_display.h"

namespace quento {

class StreamListingDisplay : public DirectoryRunDisplay {
 public:
  // output_name: the list file as the user named it, for the closing line.
  StreamListingDisplay(std::FILE* out, bool terminal, std::string output_name)
      : out_(out), terminal_(terminal), output_name_(std::move(output_name)) {}

  void ShowOpenError(std::string_view path) override;
  void ShowNotZip(std::string_view path) override;
  void ShowMemberAdded(std::string_view member_line) override;
  void ShowNoZipFiles(std::string_view directory) override;
  void ShowFound(std::uint32_t count) override;
  void ShowProcessingFile(std::uint32_t number, std::string_view path) override;
  void ShowCompleted(std::uint32_t count, std::string_view directory,
                     std::string_view list_name) override;
  void ShowWriteError(std::string_view file_name) override;

 private:
  // A line of its own (after clearing the progress line); text is code page
  // 437 unless it is a host name, which is written as it is.
  void Line(std::string_view text, bool cp437 = true);
  // The progress line; force shows it whatever the time.
  void Progress(std::string_view text, bool force);
  // Code page 437 text as UTF-8, control bytes as '?'.
  static std::string Readable(std::string_view text);

  std::FILE* out_;
  bool terminal_;
  std::string output_name_;
  bool progress_shown_ = false;
  std::chrono::steady_clock::time_point last_progress_{};
};

}  // namespace quento
