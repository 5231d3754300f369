#pragma once
// The record walk of bytes in memory, member by member, for the tests of the
// ZIP reader: what each member's record gave, in a form that compares and
// prints.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fakes/memory_reader.h"
#include "zip/record_walk.h"

namespace quento {

constexpr std::uint16_t kDescriptor = 8;  // flag bit 3: the sizes follow the data
constexpr std::uint32_t kWide = 0xFFFFFFFF;

struct Walked {
  std::string name;
  std::uint64_t position, uncompressed, compressed, next;
  bool operator==(const Walked&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Walked& w) {
  return out << "{" << w.name << " at " << w.position << ": " << w.uncompressed << "/"
             << w.compressed << ", next " << w.next << "}";
}

// The members a walk of the bytes finds, and why it ended. An ended walk
// must stay ended.
inline std::vector<Walked> WalkBytes(const std::vector<std::byte>& bytes, WalkEnd* why = nullptr) {
  MemoryReader file(bytes);
  RecordWalk walk(file);
  std::vector<Walked> out;
  while (const WalkedMember* m = walk.Next()) {
    out.push_back(
        {std::string(m->name), m->position, m->sizes.uncompressed, m->sizes.compressed, m->next});
  }
  if (why) *why = walk.end();
  EXPECT_EQ(walk.Next(), nullptr) << "an ended walk stays ended";
  return out;
}

}  // namespace quento
