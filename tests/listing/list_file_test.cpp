#include "listing/list_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/memory_files.h"

namespace quento {
namespace {

class ListFileTest : public ::testing::Test {
 protected:
  void Put(const std::string& path, std::string_view text) {
    files.files[path] = MemoryFiles::ToBytes(text);
  }
  MemoryFiles files;
  ListFile list{files};
};

TEST_F(ListFileTest, EmptyNameMeansQuentoLstWhichIsCreated) {
  EXPECT_EQ(list.FileName(), "QUENTO.LST");
  ASSERT_TRUE(list.WriteListLine("first"));
  ASSERT_TRUE(list.WriteListLine(""));
  EXPECT_EQ(files.Text("QUENTO.LST"), "first\r\n\r\n");
}

TEST_F(ListFileTest, AnExistingFileIsExtendedNeverEmptied) {
  Put("OLD.LST", "earlier run\r\n");
  list.ListName = "OLD.LST";
  ASSERT_TRUE(list.WriteListLine("new"));
  EXPECT_EQ(files.Text("OLD.LST"), "earlier run\r\nnew\r\n");
}

TEST_F(ListFileTest, TheFileStaysOpenForTheRunAndIsReopenedForAnotherName) {
  ASSERT_TRUE(list.WriteListLine("a"));
  ASSERT_TRUE(list.WriteListLine("b"));
  EXPECT_EQ(files.opens, 1);
  list.ListName = "OTHER.LST";
  ASSERT_TRUE(list.WriteListLine("c"));
  EXPECT_EQ(files.opens, 2);
  list.Close();
  list.ListName.clear();
  ASSERT_TRUE(list.WriteListLine("d"));
  EXPECT_EQ(files.Text("QUENTO.LST"), "a\r\nb\r\nd\r\n");
  EXPECT_EQ(files.Text("OTHER.LST"), "c\r\n");
}

TEST_F(ListFileTest, AMarkInTheLast128BytesIsReplacedByTheNewLine) {
  Put("QUENTO.LST", std::string("kept\r\n\x1A\x1A tail after the mark"));
  ASSERT_TRUE(list.WriteListLine("next"));
  EXPECT_EQ(files.Text("QUENTO.LST"), "kept\r\nnext\r\n");
}

TEST_F(ListFileTest, AMarkBeforeTheLast128BytesStays) {
  const std::string old = "\x1A" + std::string(128, 'x');
  Put("QUENTO.LST", old);
  ASSERT_TRUE(list.WriteListLine("next"));
  EXPECT_EQ(files.Text("QUENTO.LST"), old + "next\r\n");
  // Exactly 128 bytes from the end is inside the window.
  Put("EDGE.LST", "y\x1A" + std::string(127, 'x'));
  list.ListName = "EDGE.LST";
  ASSERT_TRUE(list.WriteListLine("z"));
  EXPECT_EQ(files.Text("EDGE.LST"), "yz\r\n");
}

// Lines written in a run are never cut again, marks or not.
TEST_F(ListFileTest, AMarkWrittenInALineStaysForTheRestOfTheRun) {
  ASSERT_TRUE(
      list.WriteListLine("ab\x1A"
                         "cd"));
  ASSERT_TRUE(list.WriteListLine("next"));
  EXPECT_EQ(files.Text("QUENTO.LST"), "ab\x1A"
                                      "cd\r\nnext\r\n");
}

TEST_F(ListFileTest, LinesAreCutAt255Characters) {
  ASSERT_TRUE(list.WriteListLine(std::string(300, 'L')));
  EXPECT_EQ(files.Text("QUENTO.LST"), std::string(255, 'L') + "\r\n");
}

TEST_F(ListFileTest, AFullDiskLeavesNoHalfLineAndReportsFailure) {
  ASSERT_TRUE(list.WriteListLine("whole"));
  files.space_left = 3;
  EXPECT_FALSE(list.WriteListLine("half of this line"));
  EXPECT_EQ(files.Text("QUENTO.LST"), "whole\r\n");
  files.space_left = -1;
  ASSERT_TRUE(list.WriteListLine("later"));
  EXPECT_EQ(files.Text("QUENTO.LST"), "whole\r\nlater\r\n");
}

TEST_F(ListFileTest, AFileThatCannotBeOpenedReportsFailure) {
  files.unopenable.insert("C:\\NOWHERE\\X.LST");
  list.ListName = "C:\\NOWHERE\\X.LST";
  EXPECT_FALSE(list.WriteListLine("line"));
  EXPECT_EQ(files.files.count("C:\\NOWHERE\\X.LST"), 0u);
}

TEST(RuleLine, Is77HorizontalLines) {
  EXPECT_EQ(RuleLine(), std::string(77, '\xC4'));
}

}  // namespace
}  // namespace quento
