#include "host/dos_view/detail/write_record.h"

#include <array>
#include <bit>
#include <cstring>

namespace quento::dosview {
namespace {

constexpr std::uint16_t kMagic = 0x5751;  // "QW"
constexpr std::uint64_t kSeed = 0x51554E544F4C5354;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
// Magic, the page size's power of two, the cuts, the count, the start.
constexpr std::size_t kHeader = 16;
// The longest write a record is kept for (the list file's writes are of
// 64 KiB at most): a record that says more is none of this program's.
constexpr std::uint64_t kLongestWrite = 16 << 20;

// A fast hash in four lanes of eight bytes each (so that the multiplies of
// the lanes overlap), continued from its state; the bytes that fill no
// 32-byte block go to the first lane one by one. A lane takes a word as
// (lane ^ word) * an odd number, which no two words give alike; the lanes
// are mixed into the value at the end.
struct Hash {
  std::array<std::uint64_t, 4> lanes{kSeed, kSeed ^ 1, kSeed ^ 2, kSeed ^ 3};

  static std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 32);
  }
  static std::uint64_t Word(const std::byte* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  void Add(std::span<const std::byte> bytes) {
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
      const std::byte* block = bytes.data() + at;
      lanes[0] = (lanes[0] ^ Word(block)) * kMultiplier;
      lanes[1] = (lanes[1] ^ Word(block + 8)) * kMultiplier;
      lanes[2] = (lanes[2] ^ Word(block + 16)) * kMultiplier;
      lanes[3] = (lanes[3] ^ Word(block + 24)) * kMultiplier;
    }
    for (; at < bytes.size(); ++at)
      lanes[0] = Mix(lanes[0], static_cast<std::uint8_t>(bytes[at]));
  }
  [[nodiscard]] std::uint16_t Value() const {
    std::uint64_t h = kSeed;
    for (const std::uint64_t lane : lanes)
      h = Mix(h, lane);
    // The top bits of a product depend on every bit of h.
    return static_cast<std::uint16_t>((h * kMultiplier) >> 48);
  }
};

// The first page boundary after start.
std::uint64_t FirstBoundary(std::uint64_t start, std::uint32_t page) {
  return (start / page + 1) * page;
}

void Put(std::byte* at, std::uint64_t value, std::size_t size) {
  std::memcpy(at, &value, size);
}

std::uint64_t Get(const std::byte* at, std::size_t size) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, size);
  return value;
}

}  // namespace

std::optional<WriteRecord> RecordOfWrite(std::uint64_t start, std::span<const std::byte> bytes,
                                         std::uint32_t page) {
  if (page == 0 || (page & (page - 1)) != 0 || bytes.size() > kLongestWrite) return std::nullopt;
  const std::uint64_t end = start + bytes.size();
  std::uint64_t boundary = FirstBoundary(start, page);
  if (boundary >= end) return std::nullopt;
  WriteRecord record;
  record.start = start;
  record.count = bytes.size();
  record.page = page;
  Hash hash;
  std::uint64_t from = start;
  for (; boundary < end && record.cuts < MaxRecordedCuts; boundary += page) {
    hash.Add(bytes.subspan(from - start, boundary - from));
    record.hashes[record.cuts++] = hash.Value();
    from = boundary;
  }
  return record;
}

std::size_t EncodeWriteRecord(const WriteRecord& record,
                              std::span<std::byte, MaxEncodedRecord> out) {
  std::byte* at = out.data();
  Put(at, kMagic, 2);
  Put(at + 2, static_cast<std::uint64_t>(std::countr_zero(record.page)), 1);
  Put(at + 3, record.cuts, 1);
  Put(at + 4, record.count, 4);
  Put(at + 8, record.start, 8);
  for (std::uint32_t i = 0; i < record.cuts; ++i)
    Put(at + kHeader + 2 * i, record.hashes[i], 2);
  return kHeader + 2 * std::size_t{record.cuts};
}

std::optional<WriteRecord> DecodeWriteRecord(std::span<const std::byte> bytes) {
  if (bytes.size() < kHeader || Get(bytes.data(), 2) != kMagic) return std::nullopt;
  const std::uint64_t page_power = Get(bytes.data() + 2, 1);
  WriteRecord record;
  record.cuts = static_cast<std::uint32_t>(Get(bytes.data() + 3, 1));
  record.count = Get(bytes.data() + 4, 4);
  record.start = Get(bytes.data() + 8, 8);
  if (page_power < 9 || page_power > 30 || record.cuts > MaxRecordedCuts ||
      bytes.size() != kHeader + 2 * std::size_t{record.cuts} || record.count > kLongestWrite ||
      record.start > UINT64_MAX - record.count) {
    return std::nullopt;
  }
  record.page = std::uint32_t{1} << page_power;
  for (std::uint32_t i = 0; i < record.cuts; ++i)
    record.hashes[i] = static_cast<std::uint16_t>(Get(bytes.data() + kHeader + 2 * i, 2));
  return record;
}

bool EndsInsideRecordedWrite(const WriteRecord& record, std::span<const std::byte> tail) {
  if (tail.empty() || tail.size() >= record.count) return false;
  const std::uint64_t end = record.start + tail.size();
  std::uint64_t boundary = FirstBoundary(record.start, record.page);
  Hash hash;
  std::uint64_t from = record.start;
  for (std::uint32_t i = 0; i < record.cuts && boundary <= end; ++i, boundary += record.page) {
    hash.Add(tail.subspan(from - record.start, boundary - from));
    if (boundary == end) return hash.Value() == record.hashes[i];
    from = boundary;
  }
  return false;
}

}  // namespace quento::dosview
