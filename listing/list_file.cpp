#include "listing/list_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "listing/archive_end.h"

namespace quento {
namespace {

constexpr std::byte kEndOfFileMark{0x1A};
constexpr std::uint64_t kMarkWindow = 128;
// The tail read at a time while marks are cut.
constexpr std::uint64_t kCutChunk = 16 * 1024;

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
    file_.reset();
    if (!Open(name)) return false;
  }

  std::array<std::byte, 257> bytes;  // NOLINT: only the line's bytes are used
  std::memcpy(bytes.data(), line.data(), line.size());
  bytes[line.size()] = std::byte{'\r'};
  bytes[line.size() + 1] = std::byte{'\n'};
  if (!file_->Append(std::span<const std::byte>(bytes.data(), line.size() + 2))) {
    // The file took back whatever part of the line reached it.
    file_.reset();
    return false;
  }
  return true;
}

void ListFile::Close() {
  file_.reset();
  open_name_.clear();
  cut_done_ = false;
}

bool ListFile::Open(std::string_view name) {
  file_ = files_.OpenAppend(name);
  if (!file_ || IsArchive()) {
    file_.reset();
    return false;
  }
  if (!cut_done_ || cut_name_ != name) {
    if (!CutAtEndOfFileMarks()) {
      file_.reset();
      return false;
    }
    cut_name_ = name;
    cut_done_ = true;
  }
  open_name_ = name;
  return true;
}

// True also when its beginning cannot be read: such a file is not written either.
bool ListFile::IsArchive() {
  return LooksLikeZipArchive(*file_);
}

// Cuts at the first 0x1A of the last 128 bytes, again and again until they
// hold none. Reads the tail in chunks, so a long run of marks costs few reads,
// and cuts once.
bool ListFile::CutAtEndOfFileMarks() {
  const auto size = file_->Size();
  if (!size) return false;
  std::uint64_t end = *size;
  std::vector<std::byte> chunk;
  std::uint64_t chunk_start = end;  // chunk holds [chunk_start, chunk_start + chunk.size())
  for (;;) {
    const std::uint64_t window_start = end - std::min(end, kMarkWindow);
    if (window_start == end) break;
    if (window_start < chunk_start) {
      chunk_start = end - std::min(end, kCutChunk);
      chunk.resize(static_cast<std::size_t>(end - chunk_start));
      const auto got = file_->ReadAt(chunk_start, chunk);
      if (!got || *got != chunk.size()) return false;
    }
    const auto first = chunk.begin() + static_cast<std::ptrdiff_t>(window_start - chunk_start);
    const auto last = chunk.begin() + static_cast<std::ptrdiff_t>(end - chunk_start);
    const auto mark = std::find(first, last, kEndOfFileMark);
    if (mark == last) break;
    end = chunk_start + static_cast<std::uint64_t>(mark - chunk.begin());
  }
  return end == *size || file_->Truncate(end);
}

}  // namespace quento
