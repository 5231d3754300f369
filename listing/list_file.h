#pragma once
// The list file: plain code page 437 text with CR LF line ends, only ever
// appended to, and never an archive. Every line is in the file when
// WriteListLine returns. The file is kept open between the lines of one
// directory run and closed by Close(), which ends the run.
//
// End-of-file marks: before the first line of a run the file is cut at its
// first 0x1A while its last 128 bytes hold one (where one open-append-close
// per line would end up, without cutting away a line just written); lines
// written in the run are never cut again.

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/counted_text.h"
#include "platform/dos_file_system.h"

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
  // missing. True when the whole line is in the file; on failure the file is
  // as it was before the call. A file that begins with a ZIP signature
  // (50 4B 03 04, 05 06 or 07 08) is an archive: nothing is written to it.
  [[nodiscard]] bool WriteListLine(std::string_view text);

  // Closes the file kept open since the first line of the run; the next
  // line begins a new run.
  void Close();

  // The name lines go to now: ListName, or QUENTO.LST when it is empty.
  [[nodiscard]] std::string_view FileName() const;

 private:
  [[nodiscard]] bool Open(std::string_view name);
  [[nodiscard]] bool IsArchive();
  [[nodiscard]] bool CutAtEndOfFileMarks();

  DosFileSystem& files_;
  std::unique_ptr<OutputFile> file_;
  CountedText<36> open_name_;
  // The file whose marks this run has cut already: reopened after a failed
  // line, it is not cut again.
  CountedText<36> cut_name_;
  bool cut_done_ = false;
};

}  // namespace quento
