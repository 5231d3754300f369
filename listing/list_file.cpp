#include "listing/list_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace quento {
namespace {

constexpr std::byte kEndOfFileMark{0x1A};
constexpr std::size_t kMarkWindow = 128;

}  // namespace

CountedText<77> RuleLine() {
  static const CountedText<77> line = [] {
    CountedText<77> rule;
    rule.append(77, '\xC4');
    return rule;
  }();
  return line;
}

std::string_view ListFile::FileName() const {
  return ListName.empty() ? DefaultListName : ListName.view();
}

bool ListFile::WriteListLine(std::string_view text) {
  const std::string_view line = text.substr(0, 255);
  const std::string_view name = FileName();
  if (!file_ || open_name_ != name) {
    Close();
    if (!Open(name)) return false;
  } else if (mark_may_stand_ && !CutAtEndOfFileMark()) {
    Close();
    return false;
  }

  std::array<std::byte, 257> bytes;  // NOLINT: only the line's bytes are used
  std::memcpy(bytes.data(), line.data(), line.size());
  bytes[line.size()] = std::byte{'\r'};
  bytes[line.size() + 1] = std::byte{'\n'};
  const std::span<const std::byte> out(bytes.data(), line.size() + 2);
  if (!file_->Append(out)) {
    // Take back whatever part of the line reached the file.
    (void)file_->Truncate(size_);
    Close();
    return false;
  }
  size_ += out.size();
  mark_may_stand_ = line.find('\x1A') != std::string_view::npos;
  return true;
}

void ListFile::Close() {
  file_.reset();
  open_name_.clear();
}

bool ListFile::Open(std::string_view name) {
  file_ = files_.OpenAppend(name);
  if (!file_) return false;
  const auto size = file_->Size();
  if (!size) {
    Close();
    return false;
  }
  size_ = *size;
  open_name_ = name;
  if (!CutAtEndOfFileMark()) {
    Close();
    return false;
  }
  return true;
}

bool ListFile::CutAtEndOfFileMark() {
  mark_may_stand_ = false;
  const std::uint64_t window = std::min<std::uint64_t>(size_, kMarkWindow);
  if (window == 0) return true;
  std::array<std::byte, kMarkWindow> tail{};
  const std::uint64_t start = size_ - window;
  const auto got = file_->ReadAt(start, std::span(tail.data(), window));
  if (!got || *got != window) return false;
  const auto* mark = std::find(tail.begin(), tail.begin() + window, kEndOfFileMark);
  if (mark == tail.begin() + window) return true;
  const std::uint64_t cut = start + static_cast<std::uint64_t>(mark - tail.begin());
  if (!file_->Truncate(cut)) return false;
  size_ = cut;
  return true;
}

}  // namespace quento
