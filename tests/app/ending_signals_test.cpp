// The batch listing's ending signals: the lines held back reach the list
// file whole before the program ends by the signal. Each case runs in a
// child process, which the signal ends.
#include "app/batch/ending_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "tests/fakes/hooked_output.h"
#include "tests/fakes/host_path_files.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/temp_tree.h"

namespace quento {
namespace {

// Host files whose list file writes in two halves, with signals raised
// between them: a signal that comes while a write is under way.
class InterruptedFiles final : public HostPathFiles {
 public:
  explicit InterruptedFiles(int raises) : raises_(raises) {}
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
    auto inner = HostPathFiles::OpenAppend(path);
    if (!inner) return nullptr;
    return std::make_unique<HookedOutput>(
        std::move(inner), [raises = raises_](OutputFile& file, std::span<const std::byte> bytes) {
          const std::size_t half = bytes.size() / 2;
          if (!file.Append(bytes.first(half))) return false;
          for (int i = 0; i < raises; ++i)
            std::raise(SIGTERM);
          return file.Append(bytes.subspan(half));
        });
  }

 private:
  int raises_;
};

class EndingSignalsTest : public ::testing::Test {
 protected:
  // Runs body in a child; its wait status.
  template <typename Body>
  int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
      body();
      std::ofstream(after_) << "went on";
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  static std::string Lines(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i)
      text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
  static void Write(ListFile& list, int from, int to) {
    for (int i = from; i < to; ++i)
      if (!list.WriteListLine("line " + std::to_string(i))) _exit(3);
  }
  [[nodiscard]] bool WentOn() const { return !ReadFile(after_).empty(); }
  // In a child: 100 lines held back, then written in one write that raises
  // SIGTERM `raises` times half-way. Its wait status.
  int InterruptedWrite(int raises) {
    return InChild([&] {
      InterruptedFiles files(raises);
      ListFile list(files, ListWrites::Buffered);
      list.ListName = std::string_view(list_);
      const EndingSignals signals(list);
      Write(list, 0, 100);
      (void)list.Flush();
    });
  }

  TempTree tree_;
  const std::string list_ = tree_.Path("L.LST"), after_ = tree_.Path("after");
};

TEST_F(EndingSignalsTest, TheLinesHeldBackAreWrittenAndTheSignalEndsTheProgram) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    std::remove(list_.c_str());
    const int status = InChild([&] {
      HostPathFiles files;
      ListFile list(files, ListWrites::Buffered);
      list.ListName = std::string_view(list_);
      const EndingSignals signals(list);
      Write(list, 0, 8000);  // more than a buffer: written in part
      std::raise(sig);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": " << status;
    EXPECT_FALSE(WentOn()) << sig;
    EXPECT_EQ(ReadFile(list_), Lines(0, 8000)) << sig;
  }
}

// A signal during a write waits for its end; the program ends right after
// it, and every line is in the file once.
TEST_F(EndingSignalsTest, ASignalDuringAWriteEndsTheProgramWhenTheWriteIsOver) {
  const int status = InterruptedWrite(1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(WentOn());
  EXPECT_EQ(ReadFile(list_), Lines(0, 100));
}

// The same signal again while a write waits ends the program at once.
TEST_F(EndingSignalsTest, ASecondSignalDuringAWriteEndsTheProgramAtOnce) {
  const int status = InterruptedWrite(2);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(list_), Lines(0, 100).substr(0, Lines(0, 100).size() / 2));
}

TEST_F(EndingSignalsTest, ASignalIgnoredFromTheStartStaysIgnored) {
  const int status = InChild([&] {
    std::signal(SIGHUP, SIG_IGN);
    HostPathFiles files;
    ListFile list(files, ListWrites::Buffered);
    list.ListName = std::string_view(list_);
    {
      const EndingSignals signals(list);
      Write(list, 0, 10);
      std::raise(SIGHUP);
      Write(list, 10, 20);
    }
    list.Close();
    if (std::signal(SIGHUP, SIG_DFL) != SIG_IGN) _exit(4);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(WentOn());
  EXPECT_EQ(ReadFile(list_), Lines(0, 20));
}

}  // namespace
}  // namespace quento
