// Paths in the host DOS view: the current directory of C:, absolute, relative
// and drive-relative paths, the list file created under its DOS name, the DOS
// path of a host directory, and what one lookup costs.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/dos_view/detail/table_cache.h"
#include "host/dos_view/dos_view.h"
#include "tests/host/dos_view_fixture.h"

namespace quento {
namespace {

using quento::testing::WorkingDirectoryGuard;

// Takes what one read at offset 0 gives, so a file longer than 256 bytes comes back cut. A failed
// read gives "<failed>" and not an empty string, which is what an empty file gives.
std::string Contents(InputFile& file) {
  std::array<std::byte, 256> buffer{};
  const auto n = file.ReadAt(0, buffer);
  return n ? std::string(reinterpret_cast<const char*>(buffer.data()), *n) : "<failed>";
}

std::string ReadOrFail(HostDosView& view, const std::string& path) {
  auto file = view.OpenRead(path);
  return file ? Contents(*file) : "<none>";
}

// lstat looks at the name itself: a link counts as existing even when its target is missing.
bool Exists(const std::string& host_path) {
  struct stat st {};
  return ::lstat(host_path.c_str(), &st) == 0;
}

class DosViewPaths : public ::testing::Test {
 protected:
  // The tree's absolute path is turned into dir_ first; the chdir comes last, so the tests can use
  // relative names. The tree's root then holds exactly two entries, which OnlyValidNamesAreCreated
  // counts on.
  void SetUp() override {
    tree_.File("a.zip", "A");
    tree_.Dir("Sub Directory");
    tree_.File("Sub Directory/inner.zip", "inner");
    const auto dir = view_.DosPathOf(tree_.root());
    ASSERT_TRUE(dir);
    dir_ = std::string(dir->view());
    ASSERT_EQ(::chdir(tree_.root().c_str()), 0);
  }

  // Members are destroyed last to first, so tree_ must stay declared above guard_.
  TempTree tree_;
  WorkingDirectoryGuard guard_;  // back out of the tree before it is removed
  HostDosView view_;
  std::string dir_;  // the tree's DOS path, ending in "\"
};

// Drives are numbered as in DOS: 0 is the default drive, 1 is A:, 3 is C: and 4 is D:. Only 0 and
// 3 have an answer here, and it is the same one.
TEST_F(DosViewPaths, TheWorkingDirectoryIsTheCurrentDirectoryOfC) {
  const auto current = view_.CurrentDirectory(0);
  ASSERT_TRUE(current);
  // CurrentDirectory leaves off the closing backslash that dir_ carries.
  EXPECT_EQ(std::string(current->view()) + "\\", dir_);
  EXPECT_EQ(view_.CurrentDirectory(3), current);
  EXPECT_FALSE(view_.CurrentDirectory(1));
  EXPECT_FALSE(view_.CurrentDirectory(4));
  ASSERT_EQ(::chdir("Sub Directory"), 0);
  EXPECT_EQ(view_.CurrentDirectory(0).value_or(DosPath()), dir_ + "SUBDIR~1");
  // The root is the exception: its backslash stays, because "C:" alone would mean the current
  // directory of the drive.
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(view_.CurrentDirectory(0).value_or(DosPath()), "C:\\");
}

TEST_F(DosViewPaths, AVanishedWorkingDirectoryCannotBeDetermined) {
  tree_.Dir("gone");
  ASSERT_EQ(::chdir("gone"), 0);
  // The process still stands in the directory when it is removed, so its working directory no
  // longer has a path and a relative name has nothing to start from.
  ASSERT_EQ(::rmdir(tree_.Path("gone").c_str()), 0);
  EXPECT_FALSE(view_.CurrentDirectory(0));
  EXPECT_EQ(view_.OpenRead("A.ZIP"), nullptr);
}

TEST_F(DosViewPaths, AWorkingDirectoryTooLongForADosPathCannotBeDetermined) {
  std::string relative;
  // DEEPNAME is a full eight-letter DOS name, so host and DOS lengths grow alike. The loop stops
  // at the first length above 255, which leaves the parent within it: with a dir_ of 20 characters
  // it ends at 20 + 242 = 262, and one level up is 253.
  while (dir_.size() + relative.size() <= 255) {
    relative += relative.empty() ? "DEEPNAME" : "/DEEPNAME";
    tree_.Dir(relative);
  }
  ASSERT_EQ(::chdir(tree_.Path(relative).c_str()), 0);
  EXPECT_FALSE(view_.CurrentDirectory(0));
  EXPECT_FALSE(view_.DosPathOf("."));
  ASSERT_EQ(::chdir(".."), 0);  // one level less fits
  const auto current = view_.CurrentDirectory(0);
  ASSERT_TRUE(current);
  EXPECT_LE(current->size(), 255u);
}

TEST_F(DosViewPaths, AbsoluteRelativeAndDriveRelativePaths) {
  // The search starts at size - 2 to skip the closing backslash: "C:\TMP\X1\" gives "X1\", with
  // the backslash kept for the name that follows.
  const std::string tree_name = dir_.substr(dir_.rfind('\\', dir_.size() - 2) + 1);
  // NOSUCH does not exist, yet "NOSUCH\..\A.ZIP" must open: ".." cancels the name before it
  // without looking it up. A forward slash separates like a backslash.
  for (const std::string& path :
       {dir_ + "A.ZIP", dir_ + "a.zip", std::string("A.ZIP"), std::string("c:a.zip"),
        std::string(".\\A.ZIP"), std::string("SUBDIR~1\\..\\A.ZIP"),
        std::string("NOSUCH\\..\\A.ZIP"), "..\\" + tree_name + "A.ZIP",
        std::string("C:..\\") + tree_name + "A.ZIP", dir_ + "SUBDIR~1\\..\\.\\A.ZIP",
        std::string("SUBDIR~1/../A.ZIP")}) {
    EXPECT_EQ(ReadOrFail(view_, path), "A") << path;
  }
  EXPECT_EQ(ReadOrFail(view_, "subdir~1\\INNER.ZIP"), "inner");
  // Each fails for its own reason, among them a missing name, a drive other than C:, a backslash
  // after a file, a directory, and a file used as a directory.
  for (const std::string& path :
       {std::string("B.ZIP"), std::string("A:A.ZIP"), std::string("D:\\A.ZIP"), dir_ + "A.ZIP\\",
        dir_ + "SUBDIR~1", std::string("A.ZIP\\INNER.ZIP"), std::string("a b.zip")}) {
    EXPECT_EQ(view_.OpenRead(path), nullptr) << path;
  }
}

TEST_F(DosViewPaths, ANewListFileIsCreatedUnderItsDosName) {
  auto file = view_.OpenAppend("quento.lst");
  ASSERT_TRUE(file);
  const std::string line = "line\r\n";
  ASSERT_TRUE(file->Append(std::as_bytes(std::span(line))));
  file.reset();
  EXPECT_TRUE(Exists(tree_.Path("QUENTO.LST")));
  EXPECT_FALSE(Exists(tree_.Path("quento.lst")));
  EXPECT_EQ(ReadOrFail(view_, "QUENTO.LST"), line);

  ASSERT_TRUE(view_.OpenAppend(dir_ + "SUBDIR~1\\new.lst"));
  EXPECT_TRUE(Exists(tree_.Path("Sub Directory/NEW.LST")));
  ASSERT_TRUE(view_.OpenAppend("inventory.text")) << "cut to 8.3 as DOS does";
  EXPECT_TRUE(Exists(tree_.Path("INVENTOR.TEX")));
}

TEST_F(DosViewPaths, AnExistingFileIsAppendedToUnderWhateverHostName) {
  tree_.File("My Listing.lst", "old\r\n");
  // The space is dropped and six letters are kept before the number, so "My Listing.lst" becomes
  // MYLIST~1.LST.
  auto file = view_.OpenAppend("MYLIST~1.LST");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size().value_or(0), 5u);
  tree_.File("quento.lst", "x");
  ASSERT_TRUE(view_.OpenAppend("QUENTO.LST"));
  EXPECT_FALSE(Exists(tree_.Path("QUENTO.LST"))) << "quento.lst is QUENTO.LST";
}

TEST_F(DosViewPaths, OnlyValidNamesAreCreated) {
  // Besides bad characters, this covers device names with and without an extension, a second dot,
  // an empty base, an existing directory and a missing parent.
  for (const char* name : {"my list.txt", "a+b.lst", "con", "CON.LST", "nul", "a.b.c", ".lst", "",
                           "SUBDIR~1", "NOSUCH\\X.LST", "..", "."}) {
    EXPECT_EQ(view_.OpenAppend(name), nullptr) << name;
  }
  // The two are a.zip and "Sub Directory" from SetUp; directory_iterator leaves out the dot
  // entries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree_.root()),
                          std::filesystem::directory_iterator()),
            2)
      << "nothing was created";
}

// LINK.LST is a valid DOS name, but creating through it would make a file at the link's target,
// under a name the caller never gave.
TEST_F(DosViewPaths, ADanglingLinkIsNotFollowedWhenCreating) {
  tree_.Link("LINK.LST", tree_.Path("elsewhere.lst"));
  EXPECT_EQ(view_.OpenAppend("LINK.LST"), nullptr);
  EXPECT_FALSE(Exists(tree_.Path("elsewhere.lst")));
}

TEST_F(DosViewPaths, TheDosPathOfAHostDirectory) {
  EXPECT_EQ(view_.DosPathOf(".").value_or(DosPath()), dir_);
  EXPECT_EQ(view_.DosPathOf("Sub Directory").value_or(DosPath()), dir_ + "SUBDIR~1\\");
  EXPECT_EQ(view_.DosPathOf("Sub Directory/..//").value_or(DosPath()), dir_);
  EXPECT_EQ(view_.DosPathOf("/").value_or(DosPath()), "C:\\");
  EXPECT_EQ(DosPathOfHostPath(tree_.root()).value_or(DosPath()), dir_);
  EXPECT_FALSE(view_.DosPathOf("a.zip")) << "a file is no directory";
  EXPECT_FALSE(view_.DosPathOf("missing"));
  // An alias leads back to the real host name. The expected path is made canonical because the
  // temporary directory may itself be reached through a link.
  const auto host = view_.HostPathOf(dir_ + "SUBDIR~1");
  ASSERT_TRUE(host);
  EXPECT_EQ(*host, std::filesystem::canonical(tree_.Path("Sub Directory")).string());
}

TEST_F(DosViewPaths, AnExactNameCostsOneStatAndATableIsReadOnce) {
  tree_.File("EXACT.ZIP");
  tree_.File("long name.zip");
  HostDosView settled(-3'600'000'000'000);  // trusts every table at once: counts only, no freshness
  const auto before = settled.counters();
  EXPECT_TRUE(settled.HostPathOf("EXACT.ZIP"));
  EXPECT_EQ(settled.counters().stats - before.stats, 1u);
  EXPECT_EQ(settled.counters().tables_read, before.tables_read);

  // No host file is called LONGNA~1.ZIP, so the stat that settles an exact name is not enough and
  // the directory's table has to be read.
  EXPECT_TRUE(settled.HostPathOf("LONGNA~1.ZIP"));
  EXPECT_EQ(settled.counters().tables_read, before.tables_read + 1);
  const auto warm = settled.counters();
  // With the table held, the alias, the exact name and the miss are all answered at the same
  // price: 10 rounds of 3 lookups make 30 stats.
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(settled.HostPathOf("LONGNA~1.ZIP"));
    EXPECT_TRUE(settled.HostPathOf("EXACT.ZIP"));
    EXPECT_FALSE(settled.HostPathOf("MISSING.ZIP"));
  }
  EXPECT_EQ(settled.counters().tables_read, warm.tables_read);
  EXPECT_EQ(settled.counters().stats - warm.stats, 30u) << "one stat of the directory each";
}

}  // namespace
}  // namespace quento
