#include "listing/list_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "zip/archive_end.h"

namespace quento {
namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr std::uint64_t kMarkWindow = 128;
// Room for the line end a file may lack, beyond what the buffer holds.
constexpr std::size_t kLineEndRoom = 2;
// EachLine holds one line, and the line end a file may need before it.
constexpr std::size_t kEachLineBuffer = 2 * ListFile::kLineRoom;

// 1234567 as "1,234,567".
std::string GroupedNumber(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, 1, ',');
  return digits;
}

}  // namespace

CountedText<77> RuleLine() {
  static const CountedText<77> line = [] {
    CountedText<77> rule;
    rule.append(77, '\xC4');
    return rule;
  }();
  return line;
}

std::string FailureReason(const ListFailure& failure) {
  if (failure.archive) return ": it is a ZIP archive";
  if (failure.file.error == 0) return {};
  return std::string(": ") + std::strerror(failure.file.error);
}

std::string StrandedBytesText(std::string_view name, const ListFailure& failure) {
  const FileFailure& file = failure.file;
  if (file.stranded == 0) return {};
  return std::string(name) + (name.empty() ? "" : ": ") + "cannot take back the " +
         GroupedNumber(file.stranded) + " bytes of the failed write: " +
         (file.stranded_error != 0 ? std::strerror(file.stranded_error)
                                   : "the file grew meanwhile");
}

ListFile::ListFile(DosFileSystem& files, ListWrites writes)
    : files_(files),
      writes_(writes),
      capacity_(writes == ListWrites::Buffered ? kBufferSize : kEachLineBuffer),
      buffer_(new char[capacity_ + kLineEndRoom]) {}

ListFile::~ListFile() {
  (void)Flush();
  Close();
}

std::string_view ListFile::FileName() const {
  return ListName.empty() ? DefaultListName : ListName.view();
}

bool ListFile::WriteListLine(std::string_view text) {
  return WriteBuiltLine([text](std::span<char, MaxListLine> out) {
           const std::size_t length = std::min(text.size(), out.size());
           std::memcpy(out.data(), text.data(), length);
           return length;
         })
      .has_value();
}

// The next line's room where LineRoom cannot give it at once: the file
// opened (again), or the lines held back written first. Nothing when the
// file cannot be opened or the lines before cannot be written.
char* ListFile::OpenLineRoom() {
  if (std::exchange(failure_unreported_, false)) return nullptr;
  const std::string_view name = FileName();
  const bool same = OpenByName();
  if (!GoOnInKept()) return nullptr;
  if (!file_ || !same) {
    if (file_ && !WriteHeldBack()) return nullptr;
    Drop();
    if (!Open(name)) return nullptr;
  }
  if (capacity_ - held_.load() < kLineRoom && !WriteHeldBack()) return nullptr;
  return buffer_.get() + held_.load();
}

bool ListFile::Flush() {
  if (!failure_unreported_ && GoOnInKept() && WriteHeldBack()) return true;
  failure_unreported_ = true;
  return false;
}

// A file kept open since the last run, which another program changed or
// replaced meanwhile, first gets the lines held back for it (they end
// blocks begun in it), behind its end checked as at an opening: the mark
// cut, the line end it lacks. Then it is let go, to be opened and checked
// anew under its name. False, with the lines lost, when they cannot be
// written.
bool ListFile::GoOnInKept() {
  if (!std::exchange(kept_, false) || !file_ || file_->StillAsLeft()) return true;
  if (held_.load() > 0) {
    if (IsArchive()) {
      Fail(true);
      return false;
    }
    const auto line_end = PrepareEnd(true);
    if (!line_end) {
      Fail();
      return false;
    }
    HoldInFront(*line_end);
    if (!WriteHeldBack()) return false;
  }
  Drop();
  return true;
}

// One Append of everything held back. On failure the file took back what
// reached it; the lines are dropped and the file closed.
bool ListFile::WriteHeldBack() {
  const std::size_t count = held_.load();
  if (count == 0) return true;
  writing_.store(true);
  const bool written = file_->Append(std::as_bytes(std::span<const char>(buffer_.get(), count)));
  held_.store(0);
  writing_.store(false);
  if (written) file_end_ += count;
  if (AfterWrite != nullptr) AfterWrite();
  if (!written) Fail();
  return written;
}

void ListFile::Mark() {
  mark_.reset();
  if (file_) mark_ = file_end_ + held_.load();
}

bool ListFile::TakeBackToMark() {
  if (!file_ || !mark_ || failure_unreported_ || !file_->Cuttable()) return false;
  const std::uint64_t mark = *mark_;
  if (mark >= file_end_) {
    held_.store(static_cast<std::size_t>(mark - file_end_));
    return true;
  }
  const auto size = file_->Size();
  if (!size || *size != file_end_ || !file_->Truncate(mark)) return false;
  file_end_ = mark;
  held_.store(0);
  return true;
}

void ListFile::Close() {
  // A file kept open holds the run's last lines back for the next run's.
  if (file_ && !keep_open_) (void)WriteHeldBack();
  if (keep_open_ && file_) {
    kept_ = true;
    cut_done_ = false;
    failure_unreported_ = false;
    return;
  }
  kept_ = false;
  Drop();
  open_name_.clear();
  open_default_ = false;
  cut_done_ = false;
  failure_unreported_ = false;
}

void ListFile::LetGoFromSignal() noexcept {
  if (OutputFile* file = published_.load()) file->Unlock();
}

bool ListFile::WriteHeldBackFromSignal() noexcept {
  if (writing_.exchange(true)) return false;
  OutputFile* file = published_.load();
  const std::size_t count = held_.load();
  if (file != nullptr && count > 0) {
    (void)file->Append(std::as_bytes(std::span<const char>(buffer_.get(), count)));
  }
  held_.store(0);
  // writing_ stays set: the handler ends the program, and nothing may write after it.
  return true;
}

// Notes why the open file failed, and lets it go.
void ListFile::Fail(bool archive) {
  failure_ = ListFailure{file_->Failure(), archive && file_->Failure().error == 0};
  Drop();
}

// The file is unpublished before it goes, so a signal handler never sees it gone.
void ListFile::Drop() {
  published_.store(nullptr);
  held_.store(0);
  file_.reset();
  mark_.reset();
}

bool ListFile::Open(std::string_view name) {
  file_ = files_.OpenAppend(name);
  if (!file_) {
    failure_ = ListFailure{FileFailure{files_.ExtendedError()}};
    return false;
  }
  if (!file_->TryLock()) {
    if (OnLockWait) OnLockWait(name);
    if (!file_->Lock()) {
      Fail();
      return false;
    }
  }
  if (IsArchive()) {
    Fail(true);
    return false;
  }
  file_->MendTornEnd();
  const bool cut = !cut_done_ || cut_name_ != name;
  const auto line_end = PrepareEnd(cut);
  if (!line_end) {
    Fail();
    return false;
  }
  Hold(*line_end);
  if (cut) {
    cut_name_ = name;
    cut_done_ = true;
  }
  open_name_ = name;
  open_default_ = ListName.empty();
  published_.store(file_.get());
  return true;
}

// True also when its beginning cannot be read: such a file is not written either.
bool ListFile::IsArchive() {
  return LooksLikeZipArchive(*file_);
}

// With cut: cuts the file at the first 0x1A of its last 128 bytes, once.
// Then the line end that the file lacks, if any; nothing when the file
// cannot be read or cut.
std::optional<std::string_view> ListFile::PrepareEnd(bool cut) {
  const auto size = file_->Size();
  if (!size) return std::nullopt;
  std::array<char, kMarkWindow> tail{};
  const std::uint64_t start = *size - std::min(*size, kMarkWindow);
  const auto length = static_cast<std::size_t>(*size - start);
  std::span<std::byte> window = std::as_writable_bytes(std::span(tail.data(), length));
  const auto got = file_->ReadAt(start, window);
  if (!got || *got != length) return std::nullopt;
  std::uint64_t end = *size;
  if (cut) {
    const char* mark = std::find(tail.data(), tail.data() + length, kEndOfFileMark);
    if (mark != tail.data() + length) {
      end = start + static_cast<std::uint64_t>(mark - tail.data());
      if (!file_->Truncate(end)) return std::nullopt;
    }
  }
  file_end_ = end;
  if (end == 0) return "";
  char last = 0;
  if (end > start) {
    last = tail[static_cast<std::size_t>(end - start - 1)];
  } else {
    // Cut at the window's first byte: the byte before it ends the file now.
    std::array<std::byte, 1> before{};
    const auto read = file_->ReadAt(end - 1, before);
    if (!read || *read != 1) return std::nullopt;
    last = static_cast<char>(before[0]);
  }
  if (last == '\r') return "\n";
  if (last != '\n') return "\r\n";
  return "";
}

// Puts the line end a file lacks in front of the lines held back for it
// (the buffer has room for it beyond its capacity). A signal meanwhile
// waits for the write that follows.
void ListFile::HoldInFront(std::string_view line_end) {
  writing_.store(true);
  const std::size_t held = held_.load();
  std::memmove(buffer_.get() + line_end.size(), buffer_.get(), held);
  std::memcpy(buffer_.get(), line_end.data(), line_end.size());
  held_.store(held + line_end.size());
  writing_.store(false);
}

void ListFile::Hold(std::string_view bytes) {
  std::memcpy(buffer_.get() + held_.load(), bytes.data(), bytes.size());
  held_.store(held_.load() + bytes.size());
}

}  // namespace quento
