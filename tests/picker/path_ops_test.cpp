/*
 * Checks the functions that build and cut DOS paths, and SplitMaskSpec, which turns a mask into a
 * directory and a search pattern. The path functions work on text alone. The split takes MaskSpec
 * and StartDir from the shared state, may ask for the current directory of a drive, and leaves its
 * answer in CurrentDir and SearchMask, so a test sets StartDir before it calls Split.
 */
#include "picker/path_ops.h"

#include <gtest/gtest.h>

#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

TEST(PathOps, BackslashesAndParents) {
  struct Case {
    std::string_view path, with, without, parent;
  };
  // A trailing backslash is no level of its own: "C:\DATA\" and "C:\DATA" both have the parent
  // "C:\". A root has no parent and gives an empty text.
  const Case cases[] = {
      {"C:\\DATA\\SUB\\", "C:\\DATA\\SUB\\", "C:\\DATA\\SUB", "C:\\DATA\\"},
      {"C:\\DATA\\", "C:\\DATA\\", "C:\\DATA", "C:\\"},
      {"C:\\", "C:\\", "C:", ""},
      {"C:\\DATA", "C:\\DATA\\", "C:\\DATA", "C:\\"},
      {"", "\\", "", ""},
      {"C:", "C:\\", "C:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WithBackslash(c.path), c.with);
    EXPECT_EQ(WithoutBackslash(c.path), c.without);
    EXPECT_EQ(ParentDir(c.path), c.parent);
  }
}

TEST(PathOps, PathsAreWholeUpTo255Characters) {
  const std::string long_path = "C:\\" + std::string(252, 'A');  // 255 characters
  EXPECT_EQ(WithBackslash(long_path), long_path);                // full: nothing appended
  EXPECT_EQ(WithBackslash(long_path.substr(0, 254)), long_path.substr(0, 254) + "\\");
  const std::string deep = "C:\\" + std::string(120, 'D') + "\\SUB\\";
  // The parent drops the last name with its backslash, the four characters of "SUB\", and keeps
  // the backslash before it.
  EXPECT_EQ(ParentDir(deep), deep.substr(0, deep.size() - 4));
  EXPECT_EQ(WithoutBackslash(deep), deep.substr(0, deep.size() - 1));
  // 255 and 1 make 256, one too many; 254 and 1 just fit.
  EXPECT_FALSE(JoinFits(long_path, "X"));
  EXPECT_TRUE(JoinFits(long_path.substr(0, 254), "X"));
}

class SplitMaskSpecTest : public PickerTest {
 protected:
  void Split(std::string_view mask) {
    state.MaskSpec = mask;
    SplitMaskSpec(services, state);
  }
};

TEST_F(SplitMaskSpecTest, TheFourShapesOfAMask) {
  // A: gets a current directory and B: none, which separates the two drive cases below.
  files.SetCurrent('A', "A:\\FLOPPY");
  struct Case {
    std::string_view start, mask, dir, pattern;
  };
  // A drive without a backslash stands for its current directory. Patterns hold 12 characters, so
  // VERYLONGNAME123.ZIP is cut to VERYLONGNAME. Only a mask that ends in a backslash receives the
  // picker's pattern; "A:" and an empty mask leave it empty.
  const Case cases[] = {
      {"C:\\DATA", "*.zip", "C:\\DATA\\", "*.zip"},
      {"C:\\", "*.zip", "C:\\", "*.zip"},
      {"C:\\", "C:\\DATA\\", "C:\\DATA\\", "*.zip"},  // the picker's own pattern
      {"C:\\", "A:*.ZIP", "A:\\FLOPPY\\", "*.ZIP"},
      {"C:\\", "a:*.ZIP", "A:\\FLOPPY\\", "*.ZIP"},
      {"C:\\", "A:", "A:\\FLOPPY\\", ""},
      {"C:\\DATA", "B:*.ZIP", "C:\\DATA\\", "*.ZIP"},  // B: not ready: StartDir
      {"C:\\", "C:\\DATA\\*.ZIP", "C:\\DATA\\", "*.ZIP"},
      {"C:\\", "C:\\DATA\\VERYLONGNAME123.ZIP", "C:\\DATA\\", "VERYLONGNAME"},
      {"C:\\", "XY:*.ZIP", "", "XY:*.ZIP"},  // a ":" elsewhere, no "\"
      {"C:\\", "", "C:\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    state.StartDir = c.start;
    Split(c.mask);
    EXPECT_EQ(state.CurrentDir, c.dir);
    EXPECT_EQ(state.SearchMask, c.pattern);
  }
}

TEST_F(SplitMaskSpecTest, ADriveIsAskedForByItsNumber) {
  files.SetCurrent('D', "D:\\");
  state.StartDir = "C:\\";
  Split("d:*.*");
  EXPECT_EQ(state.CurrentDir, "D:\\");
  EXPECT_EQ(state.SearchMask, "*.*");
  // Something that is not a drive letter names no drive (not the default one).
  Split("1:*.*");
  EXPECT_EQ(state.CurrentDir, "C:\\");
}

TEST_F(SplitMaskSpecTest, SubDirAppendsNameAndBackslash) {
  state.CurrentDir = "C:\\ZIPS\\";
  EXPECT_EQ(SubDir(state, "OLD"), "C:\\ZIPS\\OLD\\");
}

}  // namespace
}  // namespace quento::testing
