#pragma once
// The list file: plain code page 437 text with CR LF line ends, only ever
// appended to. Every line lands exactly where an open, an append (with the
// end-of-file-mark rule) and a close would put it, and is in the file when
// WriteListLine returns. The file is kept open between the lines of one
// directory run (nothing else writes it meanwhile) and closed by Close().

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dos_file_system.h"
#include "base/counted_text.h"

namespace quento {

inline constexpr std::string_view DefaultListName = "QUENTO.LST";

// 77 horizontal line characters (0xC4).
[[nodiscard]] CountedText<77> RuleLine();

class ListFile {
 public:
  explicit ListFile(DosFileSystem& files) : files_(files) {}

  // The list file's name as typed (at most 36 characters, may hold a drive
  // and a directory); empty means QUENTO.LST in the current directory.
  CountedText<36> ListName;

  // Appends text and CR LF to the list file, creating the file when it is
  // missing. A 0x1A in the last 128 bytes of the file cuts the file at the
  // first such byte before the line is added. True when the whole line is in
  // the file; on failure the file is as it was before the call.
  [[nodiscard]] bool WriteListLine(std::string_view text);

  // Closes the file kept open since the first line of the run.
  void Close();

  // The name lines go to now: ListName, or QUENTO.LST when it is empty.
  [[nodiscard]] std::string_view FileName() const;

 private:
  [[nodiscard]] bool Open(std::string_view name);
  [[nodiscard]] bool CutAtEndOfFileMark();

  DosFileSystem& files_;
  std::unique_ptr<OutputFile> file_;
  CountedText<36> open_name_;
  std::uint64_t size_ = 0;
  // A line written since the last check held a 0x1A, so the tail must be
  // looked at again before the next line.
  bool mark_may_stand_ = false;
};

}  // namespace quento
