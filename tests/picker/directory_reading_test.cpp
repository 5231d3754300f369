/*
 * Checks how a directory is read into the picker's linked list: one search for subdirectories,
 * then one for files that match the mask, both adding to the same list and counters in state.
 * Tests put files into a simulated disk, call Read, and compare names, counts, links and the
 * search paths used. The later tests limit the simulated memory and check that a reading which
 * runs out keeps a consistent list of what it got so far.
 */
#include "picker/directory_reading.h"

#include <gtest/gtest.h>

#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class DirectoryReadingTest : public PickerTest {
 protected:
  DirectoryReadingTest() {
    // No layout is computed in these tests, so the two fields that place the "Reading files"
    // message are set by hand.
    state.WindowLeft = 5;
    state.ListTop = 12;
    state.CurrentDir = "C:\\ZIPS\\";
    state.SearchMask = "*.zip";
  }
  void Read() { ReadDirectory(services, state); }
  std::vector<std::int16_t> Seqs() {
    std::vector<std::int16_t> seqs;
    for (const PickerEntry* e = state.ListHead.get(); e; e = e->Next.get())
      seqs.push_back(e->Seq);
    return seqs;
  }
  // The links run both ways and end at ListHead and ListTail.
  void ExpectLinked() {
    // Next owns the following entry, while Prev and the tail pointers only refer to one, so they
    // can go wrong unnoticed by a forward walk. For an empty list both last and ListTail have to
    // be null.
    int count = 0;
    const PickerEntry* last = nullptr;
    for (const PickerEntry* e = state.ListHead.get(); e; e = e->Next.get(), ++count) {
      EXPECT_EQ(e->Prev, last);
      last = e;
    }
    EXPECT_EQ(last, state.ListTail);
    EXPECT_EQ(state.ListAppend, state.ListTail);
    EXPECT_EQ(count, state.EntryCount);
  }
};

TEST_F(DirectoryReadingTest, SubdirectoriesFirstThenMatchingFiles) {
  files.AddFile("C:\\ZIPS\\B.ZIP", 100);
  files.AddDirectory("C:\\ZIPS\\OLD");
  files.AddFile("C:\\ZIPS\\NOTES.TXT", 7);
  files.AddFile("C:\\ZIPS\\A.ZIP", 200);
  files.AddDirectory("C:\\ZIPS\\NEW");
  files.AddFile("C:\\ZIPS\\C.ZIP", 300);
  files.AddFile("C:\\ZIPS\\D.ZIP", 400);
  files.AddDirectory("C:\\ZIPS\\ARC.V2");
  files.AddFile("C:\\ZIPS\\E.ZIP", 500);
  Read();
  // Within each group the order is that of the search, not of the alphabet: B.ZIP stays before
  // A.ZIP.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "OLD", "NEW", "ARC.V2", "B.ZIP", "A.ZIP",
                                               "C.ZIP", "D.ZIP", "E.ZIP"}));
  EXPECT_EQ(state.EntryCount, 9);
  EXPECT_EQ(state.DirCount, 4);
  EXPECT_EQ(state.TotalBytes, 1500u);
  EXPECT_EQ(Seqs(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ExpectLinked();
  // Directories are searched with "*.*" whatever the mask is; with "*.zip" alone OLD and NEW would
  // never be found.
  EXPECT_EQ(files.search_paths, (std::vector<std::string>{"C:\\ZIPS\\*.*", "C:\\ZIPS\\*.zip"}));
  FreeEntries(services, state);
  EXPECT_EQ(state.ListHead, nullptr);
  EXPECT_TRUE(memory.Balanced());
  EXPECT_EQ(memory.allocations, 9);
}

TEST_F(DirectoryReadingTest, TheDirectoryPassTakesOnlyPlainDirectories) {
  // The attribute must be exactly 0x10. Even the archive bit, 0x30, keeps a directory out.
  files.AddDirectory("C:\\ZIPS\\PLAIN", 0x10);
  files.AddDirectory("C:\\ZIPS\\ARCHIVED", 0x30);
  files.AddDirectory("C:\\ZIPS\\HIDDEN", 0x12);
  files.AddDirectory("C:\\ZIPS\\RDONLY", 0x11);
  settings.PickerAttrs = 0x37;  // even when hidden directories are asked for
  Read();
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "PLAIN"}));
}

TEST_F(DirectoryReadingTest, AttributeSettingsDecideWhatIsListed) {
  files.AddDirectory("C:\\ZIPS\\SUB");
  files.AddFile("C:\\ZIPS\\A.ZIP", 1);
  files.AddFile("C:\\ZIPS\\H.ZIP", 1, {}, 0x22);
  files.AddFile("C:\\ZIPS\\S.ZIP", 1, {}, 0x24);
  files.AddFile("C:\\ZIPS\\R.ZIP", 1, {}, 0x01);
  struct Case {
    std::uint8_t attrs, dir_change, return_dirs;
    std::vector<std::string> names;
  };
  // Directories need the 0x10 bit and at least one of AllowDirChange and ReturnDirectories. Hidden
  // (0x02) and system (0x04) files are listed only when their bit is asked for, while the
  // read-only R.ZIP comes with the ordinary files. 0xFF gives the same as 0x37 would.
  const Case cases[] = {
      {0x31, 1, 0, {"..", "SUB", "A.ZIP", "R.ZIP"}},
      {0x10, 1, 0, {"..", "SUB"}},
      {0x33, 1, 0, {"..", "SUB", "A.ZIP", "H.ZIP", "R.ZIP"}},
      {0x35, 1, 0, {"..", "SUB", "A.ZIP", "S.ZIP", "R.ZIP"}},
      {0x21, 1, 0, {"A.ZIP", "R.ZIP"}},
      {0x31, 0, 0, {"A.ZIP", "R.ZIP"}},
      {0x31, 0, 1, {"..", "SUB", "A.ZIP", "R.ZIP"}},
      {0xFF, 1, 0, {"..", "SUB", "A.ZIP", "H.ZIP", "S.ZIP", "R.ZIP"}},  // 0x37 counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attrs));
    settings.PickerAttrs = c.attrs;
    settings.AllowDirChange = c.dir_change;
    settings.ReturnDirectories = c.return_dirs;
    Read();
    EXPECT_EQ(Names(), c.names);
    FreeEntries(services, state);
  }
}

TEST_F(DirectoryReadingTest, AMissingDirectoryGivesAnEmptyList) {
  state.CurrentDir = "C:\\NOWHERE\\";
  Read();
  // Not even ".." is listed, and finding nothing must not be taken for a lack of memory.
  EXPECT_EQ(state.EntryCount, 0);
  EXPECT_EQ(state.ListHead, nullptr);
  EXPECT_FALSE(state.PickerOutOfMemory);
}

TEST_F(DirectoryReadingTest, ReadingFilesBlinksInTheListArea) {
  files.AddFile("C:\\ZIPS\\A.ZIP", 1);
  Read();
  // The message is on the first list row, 12 + 1, two columns right of the window's left side.
  // Adding 128 to the foreground sets the blink bit of the attribute.
  EXPECT_EQ(Row(13, 7, 19), "Reading files");
  EXPECT_EQ(Attr(7, 13), MakeAttr(9 + 128, 0));
}

TEST_F(DirectoryReadingTest, TheSearchPathIsNeverCut) {
  // Once cut at 79 characters: "*.zip" became "*.zi" after 75 characters of
  // directory, and nothing was left of it after 80.
  for (const std::size_t length : {75u, 80u, 120u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string dir = "C:\\" + std::string(length - 4, 'D') + "\\";
    files.AddFile(dir + "X.ZIP", 1);
    // Y.ZI is the bait: a mask cut to "*.zi" would find it in place of X.ZIP.
    files.AddFile(dir + "Y.ZI", 1);
    FreeEntries(services, state);
    state.CurrentDir = std::string_view(dir);
    files.search_paths.clear();
    Read();
    ASSERT_EQ(files.search_paths.size(), 2u);
    EXPECT_EQ(files.search_paths.back(), dir + "*.zip");
    ASSERT_EQ(state.EntryCount, 2);  // ".." and X.ZIP
    EXPECT_EQ(state.ListTail->Name, "X");
  }
}

TEST_F(DirectoryReadingTest, NamesSplitAtTheFirstDot) {
  // The entry is filled twice without being linked into a list. FillEntry still counts both calls
  // in state, which is why Seq and EntryCount reach 2 and only the first call raises DirCount.
  PickerEntry e;
  DosSearchRecord r;
  r.name = "ARC.V2";
  r.attr = 0x10;
  r.size = 0;
  FillEntry(state, e, r);
  EXPECT_EQ(e.Name, "ARC");
  EXPECT_EQ(e.Ext, "V2");
  r.name = "README";
  r.attr = 0x20;
  r.size = 12;
  FillEntry(state, e, r);
  EXPECT_EQ(e.Name, "README");
  EXPECT_EQ(e.Ext, "");
  EXPECT_EQ(e.Seq, 2);
  EXPECT_EQ(state.EntryCount, 2);
  EXPECT_EQ(state.DirCount, 1);
  EXPECT_EQ(state.TotalBytes, 12u);
}

TEST_F(DirectoryReadingTest, TotalBytesDoesNotWrapAt4GiB) {
  for (int i = 0; i < 3; ++i) {
    // Each size fits into 32 bits, but a 32-bit sum of the three would wrap to 3410065408.
    files.AddFile("C:\\ZIPS\\BIG" + std::to_string(i) + ".ZIP", 4000000000u);
  }
  Read();
  EXPECT_EQ(state.TotalBytes, 12000000000u);
}

// Memory: a pass needs 64 bytes to start, each further entry 32 more.
TEST_F(DirectoryReadingTest, MemoryRunningOutStopsTheReadingWithWhatWasRead) {
  for (int i = 0; i < 10; ++i)
    files.AddFile("C:\\ZIPS\\F" + std::to_string(i) + ".ZIP", 1);
  // The entry ".." takes 32 of the 160 bytes. The 128 left are enough to start the file pass, and
  // they hold exactly four files.
  memory.budget = 5 * EntryBytes;
  Read();
  EXPECT_TRUE(state.PickerOutOfMemory);
  EXPECT_EQ(state.EntryCount, 5);  // ".." and four files
  ExpectLinked();
  FreeEntries(services, state);
  EXPECT_TRUE(memory.Balanced());
}

TEST_F(DirectoryReadingTest, ARefusedAllocationCountsAsMemoryRunningOut) {
  for (int i = 0; i < 10; ++i)
    files.AddFile("C:\\ZIPS\\F" + std::to_string(i) + ".ZIP", 1);
  // There is bytes enough here, but the fourth request itself fails. The three entries before it,
  // ".." and two files, must stay properly linked.
  memory.fail_at_request = 4;
  Read();
  EXPECT_TRUE(state.PickerOutOfMemory);
  EXPECT_EQ(state.EntryCount, 3);
  ExpectLinked();
}

TEST_F(DirectoryReadingTest, APassDoesNotStartWithoutRoomForTwoEntries) {
  files.AddFile("C:\\ZIPS\\A.ZIP", 1);
  // One byte short of two entries, 63 instead of 64, is refused before the disk is touched, in
  // both passes.
  memory.budget = 2 * EntryBytes - 1;
  Read();
  EXPECT_TRUE(state.PickerOutOfMemory);
  EXPECT_EQ(state.EntryCount, 0);
  EXPECT_EQ(files.find_first_calls, 0);
}

TEST_F(DirectoryReadingTest, AfterRunningOutAPassAddsAtMostItsFirstRecord) {
  files.AddDirectory("C:\\ZIPS\\D1");
  files.AddDirectory("C:\\ZIPS\\D2");
  files.AddDirectory("C:\\ZIPS\\D3");
  files.AddFile("C:\\ZIPS\\A.ZIP", 1);
  files.AddFile("C:\\ZIPS\\B.ZIP", 1);
  // Requests 1 and 2 are for ".." and D1. The failure ends the directory pass, so D3 is not tried
  // either.
  memory.fail_at_request = 3;  // D2: the directory pass runs out
  Read();
  EXPECT_TRUE(state.PickerOutOfMemory);
  // The file pass that follows in the same reading adds its first record only.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "D1", "A.ZIP"}));
}

// A flag left set by an earlier reading of the same call does not cut the
// lists read after it (it stays set, for the caller to see).
TEST_F(DirectoryReadingTest, ALaterReadingStartsAfresh) {
  files.AddDirectory("C:\\ZIPS\\SUB");
  files.AddFile("C:\\ZIPS\\A.ZIP", 1);
  files.AddFile("C:\\ZIPS\\B.ZIP", 1);
  // Both flags are set as if left by an earlier reading; if either one carried over into the
  // passes, B.ZIP would be missing.
  state.PickerOutOfMemory = true;
  state.ReadingRanOut = true;
  Read();
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "SUB", "A.ZIP", "B.ZIP"}));
  EXPECT_TRUE(state.PickerOutOfMemory);
}

TEST_F(DirectoryReadingTest, TheEntryAfterThe32767thCountsAsMemoryRunningOut) {
  // A root directory has no ".." entry, so every place in the list goes to a file.
  state.CurrentDir = "C:\\";
  for (int i = 0; i < MaxEntries + 5; ++i) {
    files.AddFile("C:\\F" + std::to_string(i) + ".ZIP", 1);
  }
  Read();
  EXPECT_TRUE(state.PickerOutOfMemory);
  EXPECT_EQ(state.EntryCount, MaxEntries);
  // Seq is a 16-bit signed number and 32767 is its largest value; one more entry would not fit.
  EXPECT_EQ(state.ListTail->Seq, 32767);
  FreeEntries(services, state);
  EXPECT_TRUE(memory.Balanced());
}

}  // namespace
}  // namespace quento::testing
