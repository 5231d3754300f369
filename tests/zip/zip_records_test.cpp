// The backward search for a record's signature, which every look at an
// archive's end (and at a list file's) goes through.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "zip/zip_records.h"

namespace quento {
namespace {

std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> bytes(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    bytes[i] = static_cast<std::byte>(text[i]);
  return bytes;
}

TEST(LastSignatureBefore, FindsTheLastWholeSignatureBelowTheEnd) {
  const std::string end = std::string("PK\x05\x06", 4);
  struct Case {
    std::string bytes;
    std::size_t before;
    std::size_t found;  // the bytes' size for none
  };
  const Case cases[] = {
      {end, 4, 0},
      {end, 1, 0},
      {end, 0, 4},
      {"xx" + end + "yy" + end, 10, 8},
      {"xx" + end + "yy" + end, 6, 2},
      {"PK\x05", 3, 3},                 // cut short
      {"P" + end + "PKPK\x05", 10, 1},  // P's that begin no signature
      {"Processed " + end + " Processing", 25, 10},
      {std::string(70000, 'P') + end, 70004, 70000},
      {"PK\x03\x04" + std::string(30, 'x'), 34, 34},  // another record's signature
  };
  for (const Case& c : cases) {
    const auto bytes = Bytes(c.bytes);
    EXPECT_EQ(LastSignatureBefore(bytes, c.before, EndOfCentralDirectory::Signature), c.found)
        << c.bytes.substr(0, 40) << " before " << c.before;
  }
}

}  // namespace
}  // namespace quento
