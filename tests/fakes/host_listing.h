#pragma once
// The rig of the tests that list real archive files: a temporary tree for
// the archives and the list file L.LST, host files opened by host path
// (Files: HostPathFiles or one derived from it), the list file, a recording
// display and the lister over them.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "listing/archive_table.h"
#include "listing/list_file.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/recording_archive_display.h"
#include "tests/fakes/temp_tree.h"

namespace quento {

template <class Files>
class HostListingTest : public ::testing::Test {
 protected:
  void SetUp() override { list.ListName = std::string_view(list_path); }
  void TearDown() override { list.Close(); }

  // Runs a shell command in the tree; a command that fails fails the test.
  void Shell(const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + dir + "' && " + command).c_str()), 0) << command;
  }
  // The block WriteArchiveTable writes for the archive (a host path), in a
  // list file of its own.
  std::string WrittenTable(const std::string& archive) {
    std::remove(list_path.c_str());
    list.Close();
    EXPECT_TRUE(lister.WriteArchiveTable(archive)) << archive;
    list.Close();
    return ReadFile(list_path);
  }

  TempTree tree;
  const std::string dir = tree.root();
  const std::string list_path = tree.Path("L.LST");
  Files files;
  ListFile list{files};
  RecordingArchiveDisplay display;
  ArchiveLister lister{files, list, display};
};

}  // namespace quento
