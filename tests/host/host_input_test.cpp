// An archive opened for reading by its directory's descriptor: with a stat
// at the opening, or without one where the directory read gave a regular
// file on the machine's own disks. Both read the same bytes and tell the
// same size; an entry that is no regular file by now fails either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/dos_view/host_files.h"
#include "tests/fakes/temp_tree.h"

namespace quento {
namespace {

class HostInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir_, 0);
  }
  void TearDown() override { ::close(dir_); }

  static std::string Text(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
      text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
  }
  // What reads of `count` bytes from each position in `positions` give.
  static std::vector<std::string> Reads(InputFile& file, std::size_t count,
                                        std::initializer_list<std::uint64_t> positions) {
    std::vector<std::string> got;
    for (const std::uint64_t at : positions) {
      std::vector<std::byte> buffer(count);
      const auto n = file.ReadAt(at, buffer);
      got.push_back(n ? std::string(reinterpret_cast<const char*>(buffer.data()), *n) : "failed");
    }
    return got;
  }

  TempTree tree;
  int dir_ = -1;
};

TEST_F(HostInput, WithoutAStatTheBytesAndTheSizeAreTheSame) {
  // Sizes about the read's: shorter, exactly one read, longer.
  for (const std::size_t size : {0u, 1161u, 4096u, 70000u}) {
    const std::string name = "a" + std::to_string(size) + ".zip";
    tree.File(name, "x");
    const std::string text = Text(size);
    tree.Bytes(name, std::as_bytes(std::span(text.data(), text.size())));
    for (const bool size_first : {false, true}) {
      const auto stat_first = OpenHostInputAt(dir_, name.c_str());
      const auto untold = OpenHostRegularAt(dir_, name.c_str());
      ASSERT_TRUE(stat_first && untold) << name;
      if (size_first) {
        EXPECT_EQ(untold->Size(), std::optional<std::uint64_t>(size)) << name;
      }
      const auto positions = {std::uint64_t{0}, std::uint64_t{size / 2}, std::uint64_t{size},
                              std::uint64_t{size + 10}};
      EXPECT_EQ(Reads(*untold, 4096, positions), Reads(*stat_first, 4096, positions)) << name;
      EXPECT_EQ(untold->Size(), std::optional<std::uint64_t>(size)) << name;
      EXPECT_EQ(stat_first->Size(), std::optional<std::uint64_t>(size)) << name;
    }
  }
}

TEST_F(HostInput, AnEntryThatIsNoRegularFileByNowFails) {
  ASSERT_EQ(::mkfifo(tree.Path("fifo.zip").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(tree.Path("dir.zip").c_str(), 0755), 0);
  for (const char* name : {"fifo.zip", "dir.zip"}) {
    EXPECT_FALSE(OpenHostInputAt(dir_, name)) << name;
    const auto untold = OpenHostRegularAt(dir_, name);
    if (!untold) continue;  // refused at the opening: as good
    EXPECT_EQ(Reads(*untold, 100, {0}), std::vector<std::string>{"failed"}) << name;
    EXPECT_FALSE(untold->Size()) << name;
  }
  EXPECT_FALSE(OpenHostRegularAt(dir_, "missing.zip"));
}

}  // namespace
}  // namespace quento
