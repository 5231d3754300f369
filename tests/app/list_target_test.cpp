// Where the batch listing's list file goes: a regular file (read back,
// checked, cut and locked), or a stream (standard output, a FIFO, a device)
// that is written to as it is and never read.
#include "app/batch/list_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "host/dos_view/host_files.h"
#include "listing/list_file.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/temp_tree.h"

namespace quento {
namespace {

std::span<const std::byte> Bytes(const std::string& text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

class ListOutputTest : public ::testing::Test {
 protected:
  std::string Fifo() {
    const std::string path = dir_ + "/fifo";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  // Whether path has a reader now: a writer that does not wait opens only then.
  static bool HasReader(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  TempTree tree_;
  const std::string dir_ = tree_.root();
};

TEST_F(ListOutputTest, EachKindOfOutputIsOpenedForWhatItIs) {
  std::ofstream(dir_ + "/old.lst") << "earlier\r\n";
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_ + "/sock";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    std::string path;
    bool opens;
    OutputKind kind;
  };
  const Case cases[] = {
      {dir_ + "/new.lst", true, OutputKind::Regular},  // created
      {dir_ + "/old.lst", true, OutputKind::Regular},
      {"/dev/null", true, OutputKind::Stream},
      {dir_ + "/sub", false, OutputKind::Regular},
      {dir_ + "/missing/x.lst", false, OutputKind::Regular},
      {socket_path, false, OutputKind::Regular},
  };
  for (const Case& c : cases) {
    OutputKind kind = OutputKind::Stream;
    const auto file = OpenHostOutput(c.path.c_str(), true, kind);
    EXPECT_EQ(file != nullptr, c.opens) << c.path;
    if (file) {
      EXPECT_EQ(kind, c.kind) << c.path;
    }
  }
  // A stream reads as an empty file and writes whatever it is given.
  OutputKind kind = OutputKind::Regular;
  const auto null = OpenHostOutput("/dev/null", true, kind);
  ASSERT_TRUE(null);
  EXPECT_EQ(null->Size(), 0u);
  std::array<std::byte, 4> head{};
  EXPECT_EQ(null->ReadAt(0, head), 0u);
  EXPECT_TRUE(null->Append(Bytes("line\r\n")));
  // The list file proper is a regular file only.
  EXPECT_EQ(OpenHostAppend("/dev/null", false), nullptr);
  ::close(socket_fd);
}

// A FIFO is opened for writing only: while it is open no one else reads
// from it, so a writer that does not wait finds no reader once the test's
// own reader is gone.
TEST_F(ListOutputTest, AFifoIsWrittenToAndNeverOpenedForReading) {
  const std::string fifo = Fifo();
  EXPECT_EQ(OpenHostAppend(fifo.c_str(), false), nullptr) << "not without a reader, at once";
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(OpenHostAppend(fifo.c_str(), false), nullptr) << "no FIFO as a list file proper";
  OutputKind kind = OutputKind::Regular;
  auto file = OpenHostOutput(fifo.c_str(), true, kind);
  ASSERT_TRUE(file);
  EXPECT_EQ(kind, OutputKind::Stream);
  ASSERT_TRUE(file->Append(Bytes("through\r\n")));
  std::array<char, 64> got{};
  EXPECT_EQ(::read(reader, got.data(), got.size()), 9);
  EXPECT_EQ(std::string(got.data(), 9), "through\r\n");
  ::close(reader);
  EXPECT_FALSE(HasReader(fifo));
}

TEST_F(ListOutputTest, AFifoWithoutAReaderIsWaitedFor) {
  const std::string fifo = Fifo();
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    received = ReadFile(fifo);  // blocks until the writer has gone
  });
  {
    HostDosView view;
    ListTarget target(view, fifo);
    ListFile list(target, ListWrites::Buffered);
    // Two runs: the FIFO stays open between them, so the reader sees one stream.
    for (const char* text : {"first run", "second run"}) {
      ASSERT_TRUE(list.WriteListLine(text));
      ASSERT_TRUE(list.Flush());
      list.Close();
    }
  }
  reader.join();
  EXPECT_EQ(received, "first run\r\nsecond run\r\n");
}

// Standard output (or any stream) gets the lines as they are: nothing in it
// is an archive, a mark or a missing line end, since nothing is read back.
TEST_F(ListOutputTest, AStreamIsWrittenAsItIsOverManyRuns) {
  const std::string path = dir_ + "/stdout";
  std::ofstream(path, std::ios::binary) << "PK\x03\x04 \x1A no line end";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  HostDosView view;
  ListTarget target(view, "", fd);
  ListFile list(target, ListWrites::Buffered);
  std::string expected = "PK\x03\x04 \x1A no line end";
  for (int run = 0; run < 1000; ++run) {
    for (int line = 0; line < 20; ++line) {
      const std::string text = "run " + std::to_string(run) + " line " + std::to_string(line);
      ASSERT_TRUE(list.WriteListLine(text)) << run;
      expected += text + "\r\n";
    }
    ASSERT_TRUE(list.Flush());
    list.Close();
  }
  ::close(fd);
  EXPECT_EQ(ReadFile(path), expected);
}

// Two list files on one host file take turns: the second waits, says so,
// and writes its lines once the first has closed the file.
TEST_F(ListOutputTest, TwoRunsOnOneFileTakeTurns) {
  const std::string path = dir_ + "/shared.lst";
  HostDosView view;
  ListTarget first_target(view, path);
  ListTarget second_target(view, path);
  ListFile first(first_target, ListWrites::Buffered);
  ListFile second(second_target, ListWrites::Buffered);
  ASSERT_TRUE(first.WriteListLine("first 1"));
  std::atomic<bool> waiting = false;
  second.OnLockWait = [&](std::string_view) { waiting = true; };
  std::thread other([&] {
    EXPECT_TRUE(second.WriteListLine("second 1"));
    EXPECT_TRUE(second.Flush());
    second.Close();
  });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!waiting && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(waiting) << "the second run did not wait";
  ASSERT_TRUE(first.WriteListLine("first 2"));
  ASSERT_TRUE(first.Flush());
  first.Close();
  other.join();
  EXPECT_EQ(ReadFile(path), "first 1\r\nfirst 2\r\nsecond 1\r\n");
}

}  // namespace
}  // namespace quento
