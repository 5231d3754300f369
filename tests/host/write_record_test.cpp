// The record of a write that may stop part-way: a file that ends inside the
// write at one of its page boundaries, with its bytes, is told apart from
// every other end.
#include "host/dos_view/detail/write_record.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quento::dosview {
namespace {

std::vector<std::byte> Bytes(std::size_t count) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::byte>('a' + i % 26);
  return bytes;
}

TEST(WriteRecordTest, AWriteWithinOnePageNeedsNone) {
  const auto bytes = Bytes(96);
  EXPECT_FALSE(RecordOfWrite(4000, bytes, 4096));  // ends at the boundary: whole
  EXPECT_TRUE(RecordOfWrite(4001, bytes, 4096));
  EXPECT_FALSE(RecordOfWrite(8192, bytes, 4096));
}

// 10000 bytes from 3000 cross the boundaries at 4096, 8192 and 12288.
TEST(WriteRecordTest, OnlyTheWritesOwnBytesUpToOneOfItsBoundariesAreItsTornEnd) {
  const auto bytes = Bytes(10000);
  const auto record = RecordOfWrite(3000, bytes, 4096);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->cuts, 3u);
  const auto tail = [&bytes](std::size_t count) { return std::span(bytes).first(count); };
  for (const std::size_t boundary : {4096, 8192, 12288}) {
    EXPECT_TRUE(EndsInsideRecordedWrite(*record, tail(boundary - 3000))) << boundary;
    EXPECT_FALSE(EndsInsideRecordedWrite(*record, tail(boundary - 3000 - 1))) << boundary;
    EXPECT_FALSE(EndsInsideRecordedWrite(*record, tail(boundary - 3000 + 1))) << boundary;
  }
  EXPECT_FALSE(EndsInsideRecordedWrite(*record, {}));
  EXPECT_FALSE(EndsInsideRecordedWrite(*record, tail(10000))) << "the whole write is no torn one";
  auto other = Bytes(8192 - 3000);
  other[700] = std::byte{'!'};
  EXPECT_FALSE(EndsInsideRecordedWrite(*record, other)) << "bytes another program wrote";
}

// Another program's bytes anywhere in front of the boundary, one byte off
// at any place of a word, are not the write's own.
TEST(WriteRecordTest, AnyOneByteChangedIsNotTheWritesOwn) {
  const auto bytes = Bytes(10000);
  const auto record = RecordOfWrite(3000, bytes, 4096);
  ASSERT_TRUE(record);
  const std::size_t torn = 8192 - 3000;
  for (std::size_t at = 0; at < torn; ++at) {
    auto other = Bytes(torn);
    other[at] ^= std::byte{0x40};
    ASSERT_FALSE(EndsInsideRecordedWrite(*record, other)) << "byte " << at;
  }
}

TEST(WriteRecordTest, TheAttributesBytesGiveTheRecordBackAndNothingElse) {
  const auto bytes = Bytes(70000);
  const auto record = RecordOfWrite(123, bytes, 4096);
  ASSERT_TRUE(record);
  std::array<std::byte, MaxEncodedRecord> raw{};
  const std::size_t length = EncodeWriteRecord(*record, raw);
  EXPECT_EQ(length, 16u + 2 * 17) << "small enough for an ext4 inode's own room";
  const auto back = DecodeWriteRecord(std::span(raw).first(length));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->start, 123u);
  EXPECT_EQ(back->count, 70000u);
  EXPECT_EQ(back->cuts, 17u);
  EXPECT_TRUE(EndsInsideRecordedWrite(*back, std::span(bytes).first(8192 - 123)));
  EXPECT_FALSE(DecodeWriteRecord(std::span(raw).first(length - 8)));
  raw[0] = std::byte{'X'};
  EXPECT_FALSE(DecodeWriteRecord(std::span(raw).first(length)));
}

}  // namespace
}  // namespace quento::dosview
