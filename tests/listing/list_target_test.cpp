// The list file on standard output: the bytes a new list file would get,
// sent while the run goes on, with the beginning and the cut-back tail still
// readable.
#include "listing/batch/list_target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "listing/list_file.h"
#include "tests/fakes/fake_dos_file_system.h"
#include "tests/fakes/list_text.h"

namespace quento {
namespace {

std::span<const std::byte> Bytes(const std::string& text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

class HeldBackStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override { std::fclose(file_); }
  std::string Sent() {
    std::string text;
    char buffer[4096];
    ::lseek(::fileno(file_), 0, SEEK_SET);
    for (ssize_t n; (n = ::read(::fileno(file_), buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  std::FILE* file_ = nullptr;
};

TEST_F(HeldBackStreamTest, SendsAsItGoesAndKeepsTheTailToCut) {
  HeldBackStream stream(::fileno(file_));
  std::string all;
  const std::string line(100, 'x');
  while (all.size() < 3 * HeldBackStream::kHeldBack) {
    ASSERT_TRUE(stream.Append(Bytes(line)));
    all += line;
  }
  EXPECT_GT(Sent().size(), 0u) << "sent before the end";
  EXPECT_EQ(stream.Size(), all.size());
  // The beginning stays readable, the tail may be cut; bytes sent cannot be.
  std::array<std::byte, 4> head{};
  EXPECT_EQ(stream.ReadAt(0, head), 4u);
  EXPECT_TRUE(stream.Truncate(all.size() - 150));
  all.resize(all.size() - 150);
  EXPECT_FALSE(stream.Truncate(10));
  ASSERT_TRUE(stream.Finish());
  EXPECT_EQ(Sent(), all);
}

TEST_F(HeldBackStreamTest, AListFileOverManyRunsGetsTheBytesOfANewFile) {
  // The list file opens the stream again at every run and looks at its
  // beginning each time (an archive is never written to).
  HeldBackStream stream(::fileno(file_));
  FakeDosFileSystem view;
  ListTarget target(view, "", &stream);
  ListFile list(target);
  std::string expected;
  for (int run = 0; run < 1000; ++run) {
    for (int line = 0; line < 20; ++line) {
      const std::string text = "run " + std::to_string(run) + " line " + std::to_string(line);
      ASSERT_TRUE(list.WriteListLine(text)) << run;
      expected += text + "\r\n";
    }
    list.Close();
  }
  ASSERT_TRUE(stream.Finish());
  EXPECT_EQ(Sent(), expected);
}

}  // namespace
}  // namespace quento
