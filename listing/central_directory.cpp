#include "listing/central_directory.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "listing/detail/extra_field.h"
#include "listing/detail/little_endian.h"

namespace quento {
namespace {

using detail::Le16;
using detail::Le32;
using detail::Le64;

constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::uint64_t kEndSearch =
    kEndRecordSize + 65535;  // the end record and the longest comment

bool ReadAt(InputFile& file, std::uint64_t at, std::span<std::byte> out) {
  if (!file.Seek(at)) return false;
  const auto got = file.Read(out);
  return got && *got == out.size();
}

// Where the directory begins and how long it is, as the end records say.
struct DirectoryPlace {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t end_record = 0;  // the record that says so (the ZIP64 one where it is read)
};

// The end record nearest the end of the file whose comment fits in the file.
std::optional<DirectoryPlace> FindEndRecord(InputFile& file, std::uint64_t file_size) {
  if (file_size < kEndRecordSize) return std::nullopt;
  const std::uint64_t window = std::min(file_size, kEndSearch);
  std::vector<std::byte> tail(static_cast<std::size_t>(window));
  if (!ReadAt(file, file_size - window, tail)) return std::nullopt;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (Le32(tail, at) != kEndSignature) continue;
    if (at + kEndRecordSize + Le16(tail, at + 20) > tail.size()) continue;
    DirectoryPlace place{Le32(tail, at + 16), Le32(tail, at + 12), file_size - window + at};
    const bool wide = Le16(tail, at + 4) == 0xFFFF || Le16(tail, at + 6) == 0xFFFF ||
                      Le16(tail, at + 8) == 0xFFFF || Le16(tail, at + 10) == 0xFFFF ||
                      Le32(tail, at + 12) == detail::Zip64Marker ||
                      Le32(tail, at + 16) == detail::Zip64Marker;
    if (wide && place.end_record >= kZip64LocatorSize) {
      std::array<std::byte, kZip64LocatorSize> locator{};
      std::array<std::byte, kZip64EndSize> end{};
      if (ReadAt(file, place.end_record - kZip64LocatorSize, locator) &&
          Le32(locator, 0) == kZip64LocatorSignature && ReadAt(file, Le64(locator, 8), end) &&
          Le32(end, 0) == kZip64EndSignature) {
        place = {Le64(end, 48), Le64(end, 40), Le64(locator, 8)};
      }
    }
    return place;
  }
  return std::nullopt;
}

bool HasCentralSignature(InputFile& file, std::uint64_t at) {
  std::array<std::byte, 4> signature{};
  return ReadAt(file, at, signature) && Le32(signature, 0) == kCentralSignature;
}

}  // namespace

std::optional<MemberSizes> CentralDirectory::Find(std::uint64_t offset) {
  if (!located_) {
    located_ = true;
    ended_ = !Locate();
  }
  for (;;) {
    if (!current_) current_ = ReadRecord();
    if (!current_) return std::nullopt;
    if (current_->offset > offset) return std::nullopt;  // kept for a later member
    const Record record = *current_;
    current_.reset();
    if (record.offset == offset) return record.sizes;
  }
}

// The directory stands where the end record says, or, when a writer counted
// its offsets wrongly (bytes it did not count in front of the directory),
// directly in front of the end record.
bool CentralDirectory::Locate() {
  if (!file_) return false;
  const auto size = file_->Size();
  if (!size) return false;
  const auto place = FindEndRecord(*file_, *size);
  if (!place || place->size == 0) return false;
  std::uint64_t start = place->offset;
  if (!HasCentralSignature(*file_, start)) {
    if (place->size > place->end_record) return false;
    start = place->end_record - place->size;
    if (!HasCentralSignature(*file_, start)) return false;
  }
  cursor_ = start;
  end_ = start + std::min(place->size, std::numeric_limits<std::uint64_t>::max() - start);
  return true;
}

// The record at the cursor; its ZIP64 block gives, in order, the uncompressed
// size, the compressed size and the offset, each where its field reads
// 0xFFFFFFFF. The directory ends at the first bytes that are no record.
std::optional<CentralDirectory::Record> CentralDirectory::ReadRecord() {
  if (ended_) return std::nullopt;
  ended_ = true;
  std::array<std::byte, kCentralRecordSize> raw{};
  if (cursor_ > end_ || end_ - cursor_ < kCentralRecordSize || !ReadAt(*file_, cursor_, raw) ||
      Le32(raw, 0) != kCentralSignature) {
    return std::nullopt;
  }
  Record record{Le32(raw, 42), {Le32(raw, 20), Le32(raw, 24)}};
  const std::uint16_t name_length = Le16(raw, 28);
  const std::uint16_t extra_length = Le16(raw, 30);
  const std::uint16_t comment_length = Le16(raw, 32);
  std::uint64_t* wide[3] = {};
  std::size_t count = 0;
  if (record.sizes.uncompressed == detail::Zip64Marker) wide[count++] = &record.sizes.uncompressed;
  if (record.sizes.compressed == detail::Zip64Marker) wide[count++] = &record.sizes.compressed;
  if (record.offset == detail::Zip64Marker) wide[count++] = &record.offset;
  if (count > 0) {
    if (const auto block = detail::FindZip64Block(
            *file_, cursor_ + kCentralRecordSize + name_length, extra_length)) {
      for (std::size_t i = 0; i < count && 8 * (i + 1) <= block->size; ++i)
        *wide[i] = Le64(block->bytes(), 8 * i);
    }
  }
  cursor_ += kCentralRecordSize + std::uint64_t{name_length} + extra_length + comment_length;
  ended_ = false;
  return record;
}

}  // namespace quento
