// A directory read once for a run over a tree: its entries' kinds from the
// directory read, or from a stat where the read gives none (DT_UNKNOWN, as
// FUSE and some network shares give), alike; and the view over such tables
// finding what a view that stats every entry finds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/dos_view/detail/directory_table.h"
#include "host/dos_view/detail/dos_names.h"
#include "host/dos_view/dos_view.h"
#include "tests/fakes/temp_tree.h"
#include "tests/fakes/tree_dos_path.h"

namespace quento {
namespace {

using dosview::DirectoryTable;
using dosview::DirentTypes;
using dosview::EntryDetails;

// Every kind of entry: files, directories, dot-names, links to each, a
// broken link, a FIFO.
class OnceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("d");
    tree.File("d/a.zip", "x");
    tree.File("d/.hidden.zip", "x");
    tree.File("d/Long Name.zip", "x");
    tree.Dir("d/sub.zip");
    tree.Dir("d/.dot");
    ASSERT_EQ(::symlink("a.zip", tree.Path("d/link.zip").c_str()), 0);
    ASSERT_EQ(::symlink("sub.zip", tree.Path("d/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink("missing", tree.Path("d/broken.zip").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.Path("d/fifo.zip").c_str(), 0644), 0);
  }
  static std::vector<std::string> Kinds(const DirectoryTable& table) {
    std::vector<std::string> kinds;
    for (const auto& entry : table.entries()) {
      kinds.push_back(entry.host_name + " " + std::string(entry.dos_name.view()) + " " +
                      std::to_string(entry.info.attr & ~AttrReadOnly));
    }
    return kinds;
  }
  DirectoryTable Read(EntryDetails details, DirentTypes types) const {
    struct stat st {};
    EXPECT_EQ(::stat(tree.Path("d").c_str(), &st), 0);
    return DirectoryTable::Read(tree.Path("d"), st, details, types);
  }

  TempTree tree;
};

TEST_F(OnceTree, KindsWithAndWithoutTheDirectoryReadsTypesAgreeWithStats) {
  const auto stat_all = Kinds(Read(EntryDetails::Stat, DirentTypes::Taken));
  EXPECT_EQ(Kinds(Read(EntryDetails::Kinds, DirentTypes::Taken)), stat_all);
  EXPECT_EQ(Kinds(Read(EntryDetails::Kinds, DirentTypes::Ignored)), stat_all);
  // The broken link is left out; the others are there, of their kinds.
  EXPECT_EQ(stat_all.size(), 8u);
  const std::vector<std::string> some = {"a.zip A.ZIP 32", "dirlink DIRLINK 16",
                                         "fifo.zip FIFO.ZIP 4", "link.zip LINK.ZIP 32",
                                         "sub.zip SUB.ZIP 16"};
  for (const std::string& kind : some)
    EXPECT_NE(std::find(stat_all.begin(), stat_all.end(), kind), stat_all.end()) << kind;
}

TEST_F(OnceTree, AViewThatReadsEachDirectoryOnceFindsWhatAnyViewFinds) {
  const auto found = [this](HostDosView& view, std::uint8_t attr) {
    std::vector<std::string> names;
    DosSearchRecord record;
    const std::string pattern = DosPathOfTree(tree) + "D\\*.*";
    for (bool more = view.FindFirst(pattern, attr, record); more; more = view.FindNext(record))
      names.push_back(std::string(record.name.view()) + " " +
                      std::to_string(record.attr & ~AttrReadOnly));
    return names;
  };
  HostDosView every, once;
  once.ReadEachDirectoryOnce();
  for (const std::uint8_t attr :
       {AttrArchive, AttrDirectory, std::uint8_t(AttrDirectory | AttrHidden)})
    EXPECT_EQ(found(once, attr), found(every, attr)) << int(attr);
  // An archive found opens, relative to its directory.
  DosSearchRecord record;
  ASSERT_TRUE(once.FindFirst(DosPathOfTree(tree) + "D\\A.ZIP", AttrArchive, record));
  auto file = once.OpenerOf(DosPathOfTree(tree) + "D\\A.ZIP", record)();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 1u);
  // One that is no regular file does not.
  ASSERT_TRUE(once.FindFirst(DosPathOfTree(tree) + "D\\SUB.ZIP", AttrDirectory, record));
  EXPECT_EQ(once.OpenerOf(DosPathOfTree(tree) + "D\\SUB.ZIP", record)(), nullptr);
}

// A directory that takes many reads (3000 names of some 60 bytes), its
// names sharing their first 8 bytes and more, or all but their last: every
// entry is there once, named as the set of names in byte order is named,
// whichever order the host lists them in.
TEST(OnceTable, ADirectoryOfManyReadsIsReadWholeAndNamedInByteOrder) {
  TempTree tree;
  tree.Dir("d");
  std::vector<std::string> hosts = {
      "abcdefgh",    "abcdefg",   "abcdefgh.zip", "ABCDEFGH.ZIP",
      "abcdefgh.zi", "abcdefgh0", "abcdefgi",     "\xC3\xA9t\xC3\xA9.zip"};
  for (int i = 0; i < 3000; ++i) {
    hosts.push_back("abcdefgh" + std::string(40, i % 2 == 0 ? 'x' : 'X') +
                    std::to_string(i * 7919 % 3001) + (i % 3 == 0 ? ".zip" : ".ZIP"));
  }
  for (const std::string& host : hosts)
    tree.File("d/" + host);
  std::sort(hosts.begin(), hosts.end());
  const std::vector<DosName> expected = dosview::AssignDosNames(hosts);
  struct stat st {};
  ASSERT_EQ(::stat(tree.Path("d").c_str(), &st), 0);
  for (const EntryDetails details : {EntryDetails::Stat, EntryDetails::Kinds}) {
    const DirectoryTable table = DirectoryTable::Read(tree.Path("d"), st, details);
    ASSERT_TRUE(table.readable());
    const auto entries = table.entries();
    ASSERT_EQ(entries.size(), hosts.size());
    for (std::size_t i = 0; i < hosts.size(); ++i) {
      const dosview::TableEntry* entry = table.FindHost(hosts[i]);
      ASSERT_NE(entry, nullptr) << hosts[i];
      EXPECT_EQ(entry->dos_name, expected[i]) << hosts[i];
      EXPECT_EQ(entry->key, dosview::PaddedOf(expected[i].view())) << hosts[i];
    }
    for (std::size_t i = 1; i < entries.size(); ++i)
      EXPECT_LT(entries[i - 1].key, entries[i].key) << i;
  }
}

}  // namespace
}  // namespace quento
