// The host DOS view's host names: the name each DOS name stands for, made
// safe to show (code page 437, "?" for what it lacks, for control characters
// and for bytes that are not UTF-8).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos_view/dos_view.h"
#include "tests/host/dos_view_fixture.h"

namespace quento {
namespace {

TEST(DosViewHostName, EveryEntryAnswersItsHostNameInCodePage437) {
  struct Case {
    std::string host, shown;
  };
  const std::vector<Case> cases = {
      {"readme.zip", "readme.zip"},                      // a plain name
      {"Backup-2023-Full.zip", "Backup-2023-Full.zip"},  // an alias's name
      {"caf\xC3\xA9.zip", "caf\x82.zip"},                // é is 82h
      {"\xE6\x97\xA5\xE6\x9C\xAC.zip", "??.zip"},        // no code page 437 glyph
      {"bad\xFF.zip", "bad?.zip"},                       // not UTF-8
      {"esc\x1B[31m.zip", "esc?[31m.zip"},               // a control character
      {"c1\xC2\x85.zip", "c1?.zip"},                     // a C1 control character
      {"cut\xC3", "cut?"},                               // a character cut short
  };
  TempTree tree;
  for (const Case& c : cases)
    tree.File(c.host);
  tree.Dir("Long Directory Name");
  HostDosView view;
  const auto dir = view.DosPathOf(tree.root());
  ASSERT_TRUE(dir);

  std::vector<std::string> shown;
  DosSearchRecord record;
  for (bool found = view.FindFirst(Concat({*dir, "*.*"}), AttrDirectory, record); found;
       found = view.FindNext(record)) {
    // "." and ".." are resolved textually: the directory and its parent.
    if (record.name == "." || record.name == "..") continue;
    const auto name = view.HostName(Concat({*dir, record.name}));
    ASSERT_TRUE(name) << record.name;
    shown.emplace_back(name->view());
  }
  std::vector<std::string> expected{"Long Directory Name"};
  for (const Case& c : cases)
    expected.push_back(c.shown);
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
}

TEST(DosViewHostName, NothingForAPathThatNamesNoEntryOrARoot) {
  TempTree tree;
  tree.File("a.zip");
  HostDosView view;
  const auto dir = view.DosPathOf(tree.root());
  ASSERT_TRUE(dir);
  EXPECT_FALSE(view.HostName(Concat({*dir, "NONE.ZIP"})));
  EXPECT_FALSE(view.HostName("C:\\"));
  EXPECT_FALSE(view.HostName("D:\\A.ZIP"));
  EXPECT_EQ(view.HostName(Concat({*dir, "A.ZIP"})), "a.zip");
}

}  // namespace
}  // namespace quento
