/*
 * Prints messages in two forms: lasting lines, and on a terminal a progress line that is
 * overwritten in place. Line and Progress share progress_shown_, by which a lasting line knows to
 * wipe the progress text first. DOS text passes through Readable on its way out, while the host's
 * output name is printed as it is.
 */
#include "listing/batch/stream_listing_display.h"

#include "platform/host/terminal/cp437.h"
#include "base/counted_text.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

}  // namespace

std::string StreamListingDisplay::Readable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, codes from 80h up would be negative and pass for control codes.
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x20 || code == 0x7F) {
      // An escape byte in a file name would otherwise steer the terminal.
      out += '?';
    } else if (code < 0x80) {
      out += c;
    } else {
      out += Cp437ToUtf8(code);
    }
  }
  return out;
}

void StreamListingDisplay::Line(std::string_view text, bool cp437) {
  if (progress_shown_) std::fputs("\r\x1B[K", out_);
  progress_shown_ = false;
  const std::string line = cp437 ? Readable(text) : std::string(text);
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void StreamListingDisplay::Progress(std::string_view text, bool force) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // An update that comes too soon is dropped, not kept for later. Forced ones also restart the
  // interval, so a member added 50 ms after one isn't shown.
  if (!force && now - last_progress_ < kProgressInterval) return;
  last_progress_ = now;
  // One terminal line at most, so that the carriage return can take it back.
  const std::string line = Readable(text.substr(0, 79));
  std::fprintf(out_, "\r\x1B[K%s", line.c_str());
  // The text has no newline, so a buffered stream could keep it back.
  std::fflush(out_);
  progress_shown_ = true;
}

void StreamListingDisplay::ShowOpenError(std::string_view path) {
  Line(Concat({"Error opening ", path}));
}

void StreamListingDisplay::ShowNotZip(std::string_view path) {
  Line(Concat({path, " isn't an zip file!"}));
}

void StreamListingDisplay::ShowMemberAdded(std::string_view member_line) {
  // Progress tests this as well; here it saves building the text for each member.
  if (!terminal_) return;
  Progress(Concat({"Added ", member_line}), false);
}

void StreamListingDisplay::ShowNoZipFiles(std::string_view directory) {
  Line(Concat({"No Zip files found in ", directory}));
}

void StreamListingDisplay::ShowFound(std::uint32_t count) {
  Progress(Concat({"Found ", IntToText(count), " ZIP files to process"}), true);
}

void StreamListingDisplay::ShowProcessingFile(std::uint32_t number, std::string_view path) {
  Progress(Concat({"Processing File #", IntToText(number), " : ", path}), true);
}

void StreamListingDisplay::ShowCompleted(std::uint32_t count, std::string_view directory,
                                         std::string_view list_name) {
  Line(Concat({"Completed processing ", IntToText(count), " ZIP files in ", directory}));
  if (output_name_.empty()) {
    Line(Concat({list_name, " listing updated"}));
  } else {
    // A host path isn't CP437, so it must not be converted.
    Line(output_name_ + " listing updated", false);
  }
}

void StreamListingDisplay::ShowWriteError(std::string_view file_name) {
  if (output_name_.empty()) {
    Line(Concat({"Error writing ", file_name}));
  } else {
    Line("Error writing " + output_name_, false);
  }
}

}  // namespace quento
