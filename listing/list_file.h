#pragma once
// The list file: plain code page 437 text with CR LF line ends, only ever
// appended to, and never an archive. The file is kept open, and its lock
// held, from the first line of a directory run until Close() ends the run.
//
// Lines reach the file in one of two ways:
//   EachLine  one write per line: each line is in the file when the call
//             that writes it returns (the interactive program, --sync);
//   Buffered  through a buffer of 64 KiB, written when the next line might
//             not fit (so always at a line's end), at Flush() and at
//             Close() (but for a file kept open between runs); a program
//             that dies without either loses at most the lines held back,
//             and never leaves part of a line.
// A write that fails takes the file back to its size before that write, so
// the file only ever ends after a whole line; where that cannot be done (an
// append-only file, one another program wrote to meanwhile) Failure() says
// how many bytes stayed, and why. A run killed inside a write (SIGKILL) may
// leave part of it: the next run on the file mends that end when the host
// keeps records of its writes (OutputFile::MendTornEnd).
//
// When a run opens the file: it waits for the file's lock while another run
// holds it; a file the reader recognises as an archive is refused; if the
// last 128 bytes hold an end-of-file mark (0x1A), the file is cut once, at
// the first of them; a file that then does not end a line gets its line end
// first (CR LF, or LF behind a CR), so that the run's first line starts a
// line of its own. A file that cannot be read back (a FIFO, a terminal) is
// written to as it is.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/counted_text.h"
#include "platform/dos_file_system.h"

namespace quento {

inline constexpr std::string_view DefaultListName = "QUENTO.LST";

// The longest line, CR LF not counted; a longer text is cut.
inline constexpr std::size_t MaxListLine = 255;

enum class ListWrites : std::uint8_t { EachLine, Buffered };

// Why the list file could not be written.
struct ListFailure {
  FileFailure file;      // the host's reason, and the bytes a failed write left
  bool archive = false;  // the file is an archive: it is never written to
};

// The reason as it follows "Error writing NAME": ": Too many open files",
// ": it is a ZIP archive"; empty when none is known.
[[nodiscard]] std::string FailureReason(const ListFailure& failure);
// "NAME: cannot take back the 1,234 bytes of the failed write: Operation not
// permitted" (without "NAME: " for an empty name); empty when nothing stayed.
[[nodiscard]] std::string StrandedBytesText(std::string_view name, const ListFailure& failure);

// 77 horizontal line characters (0xC4).
[[nodiscard]] CountedText<77> RuleLine();

class ListFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // A line and its CR LF.
  static constexpr std::size_t kLineRoom = MaxListLine + 2;

  explicit ListFile(DosFileSystem& files, ListWrites writes = ListWrites::EachLine);
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;
  // Closes the file (the held-back lines written first).
  ~ListFile();

  // The list file's name as typed (at most 36 characters, may hold a drive
  // and a directory); empty means QUENTO.LST in the current directory.
  CountedText<36> ListName;

  // Called with the file's name before the run waits for another program's
  // lock on it.
  std::function<void(std::string_view)> OnLockWait;
  // Called after every write of held-back lines, once it is over (the batch
  // listing ends there when a signal came during the write).
  void (*AfterWrite)() = nullptr;

  // Appends text (cut to MaxListLine) and CR LF, creating the file when it
  // is missing. True when the line is in the file (EachLine) or held back
  // for it (Buffered); false when it, or lines held back before it, could
  // not be written: the file is then as it was before that write.
  [[nodiscard]] bool WriteListLine(std::string_view text);

  // A line built straight into the outgoing bytes: build(std::span<char,
  // MaxListLine>) puts the line at the start of the span and returns its
  // length. The line as it went out, valid until the next call that writes;
  // nothing on failure (as WriteListLine).
  template <typename Build>
  [[nodiscard]] std::optional<std::string_view> WriteBuiltLine(Build&& build) {
    char* room = LineRoom();
    if (room == nullptr) return std::nullopt;
    const std::size_t length = build(std::span<char, MaxListLine>(room, MaxListLine));
    return EndLine(room, length < MaxListLine ? length : MaxListLine);
  }

  // Marks where the lines written so far end, for TakeBackToMark.
  void Mark();
  // Takes back every line written since Mark(): drops those held back and
  // cuts off those the file has got (which the run's lock keeps its own).
  // False, with nothing taken back, where they cannot be: a stream, a file
  // that will not be cut or that is no longer as this run left it, a file
  // opened again since the mark.
  [[nodiscard]] bool TakeBackToMark();
  // Whether TakeBackToMark can take lines back from the file open now.
  [[nodiscard]] bool TakesBack() const { return file_ && file_->Cuttable(); }

  // Writes the lines held back. False when they could not be written (they
  // are lost, and the file is as it was before); the next line then fails
  // too, so that the run that wrote them stops.
  [[nodiscard]] bool Flush();

  // The end of a directory run's lines: Flush(), unless the file is kept
  // open between runs, whose lines stay held back for the buffer's next
  // write (when it is full, before a message, at the end of the program run
  // or on a signal), as they are within a run. False as Flush().
  [[nodiscard]] bool EndRun() { return keep_open_ ? !failure_unreported_ : Flush(); }

  // Writes the lines held back and closes the file, which ends the run: the
  // next line begins a new one. Call Flush() first to know that they went.
  // A file kept open between runs keeps them held back.
  void Close();

  // From now on Close() ends the run but keeps the file open, and its lock
  // held (one program run of many directory runs, as the batch listing
  // makes): the next run goes on in it without opening and checking it
  // again, as long as it is still the file the run left (the same file
  // under its name, of the size the run left it). Otherwise the lines held
  // back go to the file the run left, behind its end checked as at an
  // opening, and it is opened and checked anew.
  void KeepOpenBetweenRuns() { keep_open_ = true; }

  // The name lines go to now: ListName, or QUENTO.LST when it is empty.
  [[nodiscard]] std::string_view FileName() const;

  // Why the last line that failed did.
  [[nodiscard]] const ListFailure& Failure() const { return failure_; }

  // For a signal handler (async-signal-safe): writes the lines held back,
  // unless a write of the file is under way; then false, and that write
  // goes on when the handler returns (AfterWrite follows it).
  [[nodiscard]] bool WriteHeldBackFromSignal() noexcept;
  // For a signal handler that ends the program: lets the file's lock go.
  void LetGoFromSignal() noexcept;

 private:
  // Where the next line is built: behind the lines held back, in an open
  // file. The usual case (the file open under its name, room behind the
  // lines held back) is decided here, the rest by OpenLineRoom.
  [[nodiscard]] char* LineRoom() {
    const std::size_t held = held_.load();
    if (file_ && !failure_unreported_ && !kept_ && capacity_ - held >= kLineRoom && OpenByName()) {
      return buffer_.get() + held;
    }
    return OpenLineRoom();
  }
  // Whether the file open is the one the name says.
  [[nodiscard]] bool OpenByName() const {
    return ListName.empty() ? open_default_ : !open_default_ && open_name_ == ListName.view();
  }
  [[nodiscard]] char* OpenLineRoom();
  // The line built at `line` is held back, or with EachLine written at once.
  [[nodiscard]] std::optional<std::string_view> EndLine(char* line, std::size_t length) {
    line[length] = '\r';
    line[length + 1] = '\n';
    // The line is whole before it counts: a signal handler writes only what counts.
    held_.store(held_.load() + length + 2);
    if (writes_ == ListWrites::EachLine && !WriteHeldBack()) return std::nullopt;
    return std::string_view(line, length);
  }
  [[nodiscard]] bool WriteHeldBack();
  [[nodiscard]] bool Open(std::string_view name);
  void Fail(bool archive = false);
  void Drop();
  [[nodiscard]] bool IsArchive();
  [[nodiscard]] std::optional<std::string_view> PrepareEnd(bool cut);
  [[nodiscard]] bool GoOnInKept();
  void HoldInFront(std::string_view line_end);
  void Hold(std::string_view bytes);

  DosFileSystem& files_;
  const ListWrites writes_;
  const std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<OutputFile> file_;
  CountedText<36> open_name_;
  bool open_default_ = false;  // open_name_ is QUENTO.LST, for an empty ListName
  // The file whose mark this run has cut already: reopened after a failed
  // line, it is not cut again.
  CountedText<36> cut_name_;
  bool cut_done_ = false;
  bool failure_unreported_ = false;
  ListFailure failure_;
  std::uint64_t file_end_ = 0;         // the file's size, as this run's writes left it
  std::optional<std::uint64_t> mark_;  // file_end_ + the bytes held back, at Mark()
  bool keep_open_ = false;
  bool kept_ = false;  // kept open by the last Close()

  // Shared with a signal handler: the file lines go to, the bytes of whole
  // lines in buffer_, and whether a write is under way.
  std::atomic<OutputFile*> published_{nullptr};
  std::atomic<std::size_t> held_{0};
  std::atomic<bool> writing_{false};
  static_assert(std::atomic<OutputFile*>::is_always_lock_free &&
                std::atomic<std::size_t>::is_always_lock_free &&
                std::atomic<bool>::is_always_lock_free);
};

}  // namespace quento
