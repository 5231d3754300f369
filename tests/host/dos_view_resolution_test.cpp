// Kept resolutions in the host DOS view: what opening an archive deep in a
// tree costs once its directory is known, and that a directory replaced or
// removed meanwhile is still seen as it is; and what CheckDirectory and
// DosPathOf tell of a directory that cannot be listed or named.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "host/dos_view/detail/table_cache.h"
#include "host/dos_view/dos_view.h"
#include "tests/host/dos_view_fixture.h"

namespace quento {
namespace {

std::string ReadOrFail(HostDosView& view, const std::string& path) {
  auto file = view.OpenRead(path);
  if (!file) return "<none>";
  std::array<std::byte, 64> buffer{};
  const auto n = file->ReadAt(0, buffer);
  return n ? std::string(reinterpret_cast<const char*>(buffer.data()), *n) : "<failed>";
}

class DosViewResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"a", "a/b", "a/b/c", "a/b/c/d", "a/b/c/d/e"})
      tree_.Dir(d);
    tree_.File("a/b/c/d/e/x.zip", "X");
    tree_.File("a/b/c/d/e/y.zip", "Y");
    const auto dir = view_.DosPathOf(tree_.Path("a/b/c/d/e"));
    ASSERT_TRUE(dir);
    deep_ = std::string(dir->view());
    view_.CacheResolutions();
    // What a directory run does first: search the directory.
    DosSearchRecord record;
    ASSERT_TRUE(view_.FindFirst(deep_ + "*.ZIP", AttrArchive, record));
    ASSERT_EQ(ReadOrFail(view_, deep_ + "X.ZIP"), "X");
  }

  std::uint64_t StatsToOpen(const std::string& path) {
    const std::uint64_t before = view_.counters().stats;
    EXPECT_NE(ReadOrFail(view_, path), "<none>") << path;
    return view_.counters().stats - before;
  }

  TempTree tree_;
  HostDosView view_{0};  // tables trusted at once
  std::string deep_;     // C:\...\A\B\C\D\E\ .
};

TEST_F(DosViewResolution, OpeningAnArchiveOfAKnownDirectoryCostsOneStatOfTheView) {
  // One stat revalidates the directory's table; the open's own fstat is the
  // second and last (the host files count none here).
  EXPECT_EQ(StatsToOpen(deep_ + "Y.ZIP"), 1u);
  EXPECT_EQ(StatsToOpen(deep_ + "X.ZIP"), 1u);

  HostDosView plain{0};
  DosSearchRecord record;
  ASSERT_TRUE(plain.FindFirst(deep_ + "*.ZIP", AttrArchive, record));
  const std::uint64_t before = plain.counters().stats;
  ASSERT_NE(ReadOrFail(plain, deep_ + "Y.ZIP"), "<none>");
  EXPECT_GT(plain.counters().stats - before, 5u) << "without kept resolutions: one per directory";
}

TEST_F(DosViewResolution, ADirectoryFoundThroughAKeptOneIsKeptInTurn) {
  // What a walk down a tree does: each directory is first reached through
  // its parent's table, searched twice (counting, listing), then opened in.
  tree_.Dir("a/b/c/d/e/f");
  tree_.File("a/b/c/d/e/f/w.zip", "W");
  const std::string sub = deep_ + "F\\";
  DosSearchRecord record;
  ASSERT_TRUE(view_.FindFirst(sub + "*.ZIP", AttrArchive, record));
  ASSERT_TRUE(view_.FindFirst(sub + "*.ZIP", AttrArchive, record));
  EXPECT_EQ(StatsToOpen(sub + "W.ZIP"), 1u);
}

TEST_F(DosViewResolution, ADirectoryReplacedOrRemovedIsSeenAsItIsNow) {
  ASSERT_EQ(::rename(tree_.Path("a/b/c/d/e").c_str(), tree_.Path("a/b/c/d/old").c_str()), 0);
  EXPECT_EQ(ReadOrFail(view_, deep_ + "X.ZIP"), "<none>") << "gone";
  tree_.Dir("a/b/c/d/e");
  tree_.File("a/b/c/d/e/x.zip", "NEW");
  EXPECT_EQ(ReadOrFail(view_, deep_ + "X.ZIP"), "NEW");
  EXPECT_EQ(ReadOrFail(view_, deep_ + "Y.ZIP"), "<none>");
  tree_.File("a/b/c/d/e/z.zip", "Z");
  EXPECT_EQ(ReadOrFail(view_, deep_ + "Z.ZIP"), "Z") << "a new file shows at once";
}

TEST_F(DosViewResolution, CheckDirectoryTellsWhichDirectoryAndWhetherItCanBeListed) {
  const auto check = view_.CheckDirectory(deep_);
  ASSERT_TRUE(check);
  struct stat st {};
  ASSERT_EQ(::stat(tree_.Path("a/b/c/d/e").c_str(), &st), 0);
  EXPECT_EQ(check->host_path, tree_.Path("a/b/c/d/e"));
  EXPECT_EQ(check->inode, static_cast<std::uint64_t>(st.st_ino));
  EXPECT_EQ(check->error, 0);
  EXPECT_FALSE(view_.CheckDirectory(deep_ + "X.ZIP\\"));
  EXPECT_FALSE(view_.CheckDirectory(deep_ + "NONE\\"));
}

TEST_F(DosViewResolution, CheckDirectoryTellsWhyADirectoryCannotBeListed) {
  ASSERT_EQ(::chmod(tree_.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tree_.Path("a/b/c/d/e").c_str(), 0), 0);
  quento::testing::AsUnprivilegedUser([&] {
    HostDosView view;
    const auto locked = view.CheckDirectory(deep_);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->error, EACCES);
  });
  ::chmod(tree_.Path("a/b/c/d/e").c_str(), 0755);
}

TEST_F(DosViewResolution, DosPathOfTellsWhyItFails) {
  int error = 0;
  EXPECT_FALSE(view_.DosPathOf(tree_.Path("missing"), error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(view_.DosPathOf(tree_.Path("a/b/c/d/e/x.zip"), error));
  EXPECT_EQ(error, ENOTDIR);
  std::string long_path = tree_.root();
  for (int i = 0; i < 30; ++i) {
    long_path += "/dddddddd";
    ASSERT_EQ(::mkdir(long_path.c_str(), 0755), 0);
  }
  EXPECT_FALSE(view_.DosPathOf(long_path, error));
  EXPECT_EQ(error, ENAMETOOLONG);
}

}  // namespace
}  // namespace quento
