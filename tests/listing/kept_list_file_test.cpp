// A list file kept open between directory runs (the batch listing): opened,
// checked and locked once, and opened and checked again only when it is no
// longer the file the last run left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "listing/list_file.h"
#include "tests/fakes/host_path_files.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/temp_tree.h"

namespace quento {
namespace {

class OpenCounting final : public HostPathFiles {
 public:
  std::unique_ptr<OutputFile> OpenAppend(std::string_view path) override {
    ++opens;
    return HostPathFiles::OpenAppend(path);
  }
  int opens = 0;
};

class KeptListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("l.lst", "old\r\n\x1A");
    list.KeepOpenBetweenRuns();
  }
  // One directory run of one line.
  void Run(std::string_view line) {
    list.ListName = std::string_view(path);
    ASSERT_TRUE(list.WriteListLine(line));
    ASSERT_TRUE(list.Flush());
    list.Close();
  }
  // One directory run of one line, as the batch listing ends it: the line
  // stays held back for the next run's.
  void RunHeld(std::string_view line) {
    list.ListName = std::string_view(path);
    ASSERT_TRUE(list.WriteListLine(line));
    ASSERT_TRUE(list.EndRun());
    list.Close();
  }
  // Appends bytes as another program would.
  void AppendOutside(const std::string& bytes) const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  TempTree tree;
  const std::string path = tree.Path("l.lst");
  OpenCounting files;
  ListFile list{files, ListWrites::Buffered};
};

TEST_F(KeptListFile, RunAfterRunGoOnInTheFileOpenedAndCheckedOnce) {
  ASSERT_LE(path.size(), 36u) << "a list name holds 36 characters";
  Run("a");
  Run("b");
  Run("c");
  EXPECT_EQ(ReadFile(path), "old\r\na\r\nb\r\nc\r\n");
  EXPECT_EQ(files.opens, 1);
}

TEST_F(KeptListFile, TheLockIsHeldBetweenRuns) {
  Run("a");
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(other);
}

// What another run wrote while this one waited for the lock is no change
// to the file this run left: it goes on in it.
TEST_F(KeptListFile, WhatWasWrittenWhileTheRunWaitedForTheLockIsNoChange) {
  tree.File("l.lst", "old\r\n");
  const int other = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  list.OnLockWait = [other](std::string_view) {
    ASSERT_EQ(::write(other, "other\r\n", 7), 7);
    ASSERT_EQ(::flock(other, LOCK_UN), 0);
  };
  Run("a");
  Run("b");
  ::close(other);
  EXPECT_EQ(ReadFile(path), "old\r\nother\r\na\r\nb\r\n");
  EXPECT_EQ(files.opens, 1);
}

TEST_F(KeptListFile, AFileAnotherProgramWroteToIsCheckedAgain) {
  Run("a");
  AppendOutside("other\r\n\x1A junk");
  Run("b");
  // The new mark is found and cut, as at the opening of a run.
  EXPECT_EQ(ReadFile(path), "old\r\na\r\nother\r\nb\r\n");
  EXPECT_EQ(files.opens, 2);
}

TEST_F(KeptListFile, AFileReplacedBetweenRunsIsOpenedAndCheckedAnew) {
  Run("a");
  tree.File("new.lst", "new");
  ASSERT_EQ(std::rename(tree.Path("new.lst").c_str(), path.c_str()), 0);
  Run("b");
  EXPECT_EQ(ReadFile(path), "new\r\nb\r\n");
  EXPECT_EQ(files.opens, 2);
}

TEST_F(KeptListFile, ARunsLastLinesWaitForTheNextWrite) {
  RunHeld("a");
  RunHeld("b");
  EXPECT_EQ(ReadFile(path), "old\r\n") << "nothing written yet";
  ASSERT_TRUE(list.Flush());
  EXPECT_EQ(ReadFile(path), "old\r\na\r\nb\r\n");
  EXPECT_EQ(files.opens, 1);
}

// The lines held back for a file another program wrote to meanwhile go
// behind what it wrote, once its end is checked as at an opening: the new
// mark cut (never the held lines with it), the line end it lacks added.
TEST_F(KeptListFile, LinesHeldBackGoBehindAnotherProgramsCheckedEnd) {
  struct Case {
    std::string appended, file;
  };
  const Case cases[] = {
      {"other\r\n\x1A junk", "old\r\nother\r\na\r\nb\r\n"},
      {"other", "old\r\nother\r\na\r\nb\r\n"},
      {"other\r", "old\r\nother\r\na\r\nb\r\n"},
      {"\x1A", "old\r\na\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    tree.File("l.lst", "old\r\n");
    OpenCounting counted;
    ListFile held(counted, ListWrites::Buffered);
    held.KeepOpenBetweenRuns();
    held.ListName = std::string_view(path);
    ASSERT_TRUE(held.WriteListLine("a"));
    ASSERT_TRUE(held.EndRun());
    held.Close();
    AppendOutside(c.appended);
    ASSERT_TRUE(held.WriteListLine("b"));
    ASSERT_TRUE(held.Flush());
    EXPECT_EQ(ReadFile(path), c.file) << c.appended;
    EXPECT_EQ(counted.opens, 2) << c.appended;
  }
}

// Lines held back end blocks begun in the file the run left: they go there,
// and the next run's lines to the file now under the name.
TEST_F(KeptListFile, LinesHeldBackGoToTheFileTheRunLeftWhenItIsReplaced) {
  RunHeld("a");
  tree.File("new.lst", "new");
  ASSERT_EQ(std::rename(path.c_str(), tree.Path("old.lst").c_str()), 0);
  ASSERT_EQ(std::rename(tree.Path("new.lst").c_str(), path.c_str()), 0);
  RunHeld("b");
  ASSERT_TRUE(list.Flush());
  EXPECT_EQ(ReadFile(tree.Path("old.lst")), "old\r\na\r\n");
  EXPECT_EQ(ReadFile(path), "new\r\nb\r\n");
  EXPECT_EQ(files.opens, 2);
}

TEST_F(KeptListFile, WithoutKeepingEachRunOpensTheFile) {
  ListFile plain(files, ListWrites::Buffered);
  for (std::string_view line : {"a", "b"}) {
    plain.ListName = std::string_view(path);
    ASSERT_TRUE(plain.WriteListLine(line));
    plain.Close();
  }
  EXPECT_EQ(ReadFile(path), "old\r\na\r\nb\r\n");
  EXPECT_EQ(files.opens, 2);
}

}  // namespace
}  // namespace quento
