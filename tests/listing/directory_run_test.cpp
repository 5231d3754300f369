/*
 * Runs DirectoryRun against a fake DOS drive, a fixed clock and a display that records its calls,
 * then compares the list file's text and the recorded calls with what is expected. A run counts
 * the archives first, asks for a list file name only if there are some, and then goes through the
 * directory again to write one block per archive under a shared banner. GoogleTest builds the
 * fixture anew for each test, so files, answers and counts do not carry over from one test to the
 * next.
 */
#include "listing/directory_run.h"

#include "listing/path_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/list_text.h"
#include "tests/fakes/manual_clock.h"
#include "tests/fakes/recording_run_display.h"
#include "tests/fakes/relative_dos_file_system.h"
#include "tests/fakes/zip_builder.h"

namespace quento {
namespace {

const std::string kRule(77, '\xC4');

class DirectoryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fourth value is the day of the week, 1 for Monday; the hour is on the 24-hour clock, so
    // 13 must come out as 1 p.m.
    clock.now = {1993, 1, 4, 1, 13, 2, 3, 0};  // Monday January 4, 1993, 1:02:03 p.m.
    fs.AddDirectory("C:\\DATA");
  }
  void AddArchive(const std::string& path, const std::string& member) {
    ZipBuilder zip;
    zip.Member({.name = member, .compressed = 5, .uncompressed = 10}).CentralDirectory();
    fs.AddFileBytes(path, zip.Bytes());
  }

  // Members are constructed in this order, and run is given references to the four before it, so
  // it has to stay last.
  RelativeDosFileSystem fs;
  ManualClock clock;
  ListFile list{fs};
  RecordingRunDisplay display;
  DirectoryRun run{fs, clock, list, display};
};

TEST_F(DirectoryRunTest, TwoArchivesUnderOneBanner) {
  AddArchive("C:\\DATA\\OLD.ZIP", "OLD.TXT");
  AddArchive("C:\\DATA\\NEW.ZIP", "NEW.TXT");
  fs.AddFile("C:\\DATA\\README.TXT", 10);
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);

  const auto lines = SplitLines(fs.Contents("C:\\QUENTO.LST"));
  // Seven banner lines, then 12 lines for each archive with one member: the blocks start at 7 and
  // 19, and the member's row is the fourth line after each start, at 11 and 23.
  ASSERT_EQ(lines.size(), 7u + 2 * 12);
  EXPECT_EQ(lines[0], kRule);
  EXPECT_EQ(lines[1], std::string(35, ' ') + "QUENTO");
  EXPECT_EQ(lines[2], std::string(19, ' ') + std::string(ProgramDescription));
  EXPECT_EQ(lines[3], std::string(14, ' ') + std::string(MakerNotice));
  // Banner text is centred in the 77 columns of the rule, rounding down: 57 - 19 leaves 38
  // characters and (77 - 38) / 2 is 19; 62 - 14 leaves 48 and (77 - 48) / 2 is 14.
  EXPECT_EQ(lines[2].size(), 57u);
  EXPECT_EQ(lines[3].size(), 62u);
  EXPECT_EQ(lines[4], kRule);
  EXPECT_EQ(lines[5], "Processed 2 ZIP files on Monday January 4, 1993 at  1:02:03 p.m.");
  EXPECT_EQ(lines[6], kRule);
  EXPECT_EQ(lines[7], "File #1 : C:\\DATA\\OLD.ZIP");
  EXPECT_EQ(lines[11].substr(0, 12), "OLD.TXT     ");
  EXPECT_EQ(lines[19], "File #2 : C:\\DATA\\NEW.ZIP");
  EXPECT_EQ(lines[23].substr(0, 12), "NEW.TXT     ");
  EXPECT_EQ(lines.back(), "");

  // The empty answer is passed on as '' although the lines went to QUENTO.LST, and README.TXT is
  // neither counted nor shown.
  const std::vector<std::string> shown = {"box C:\\DATA\\",
                                          "ask ''",
                                          "found 2",
                                          "file 1 C:\\DATA\\OLD.ZIP",
                                          "file 2 C:\\DATA\\NEW.ZIP",
                                          "completed 2 C:\\DATA\\ ''"};
  EXPECT_EQ(display.shown, shown);
  EXPECT_EQ(display.members_added, 2);
}

TEST_F(DirectoryRunTest, NoArchivesTouchesNothingAndAsksNothing) {
  fs.AddFile("C:\\DATA\\A.TXT", 1);
  // Hidden and system files and a directory do not count as archives even when their names end in
  // .ZIP.
  fs.AddFile("C:\\DATA\\HIDDEN.ZIP", 1, {}, AttrHidden | AttrArchive);
  fs.AddFile("C:\\DATA\\SYSTEM.ZIP", 1, {}, AttrSystem);
  fs.AddDirectory("C:\\DATA\\DIR.ZIP");
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::NoArchives);
  EXPECT_EQ(fs.Find("C:\\QUENTO.LST"), nullptr);
  // With nothing found the run ends before the question, which is why no "ask" entry appears and
  // no list file is created.
  EXPECT_EQ(display.shown, (std::vector<std::string>{"box C:\\DATA\\", "none C:\\DATA\\"}));
  EXPECT_EQ(run.ListDirectory("C:\\MISSING\\"), RunResult::NoArchives);
}

TEST_F(DirectoryRunTest, ATypedListNameIsUsed) {
  AddArchive("C:\\DATA\\RO.ZIP", "X");
  display.answer = "C:\\DATA\\MY.LST";
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);
  EXPECT_FALSE(fs.Contents("C:\\DATA\\MY.LST").empty());
  EXPECT_EQ(fs.Find("C:\\QUENTO.LST"), nullptr);
  EXPECT_EQ(display.shown.back(), "completed 1 C:\\DATA\\ 'C:\\DATA\\MY.LST'");
}

TEST_F(DirectoryRunTest, AFileAddedBetweenThePassesMakesTheCountsDiffer) {
  AddArchive("C:\\DATA\\A.ZIP", "A");
  // The hook runs while the question is being asked, after the counting pass and before the
  // listing pass, so only the second pass meets B.ZIP.
  display.on_ask = [&] { AddArchive("C:\\DATA\\B.ZIP", "B"); };
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);
  // ArchiveCount keeps the first pass's result, which the banner and "found" use; ArchiveNumber is
  // the number of the last archive listed, which "completed" reports.
  EXPECT_EQ(run.ArchiveCount(), 1u);
  EXPECT_EQ(run.ArchiveNumber(), 2u);
  const auto lines = SplitLines(fs.Contents("C:\\QUENTO.LST"));
  EXPECT_EQ(lines[5].substr(0, 24), "Processed 1 ZIP files on");
  EXPECT_EQ(display.shown[2], "found 1");
  EXPECT_EQ(display.shown.back(), "completed 2 C:\\DATA\\ ''");
}

TEST_F(DirectoryRunTest, AnUnwritableListFileStopsTheRun) {
  AddArchive("C:\\DATA\\A.ZIP", "A");
  AddArchive("C:\\DATA\\B.ZIP", "B");
  display.answer = "C:\\NOWHERE\\X.LST";
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::WriteFailed);
  EXPECT_EQ(display.shown.back(), "write error C:\\NOWHERE\\X.LST");
  // The failure already shows at the banner, so the run must stop before it announces even the
  // first archive.
  for (const std::string& s : display.shown)
    EXPECT_NE(s.rfind("file ", 0), 0u) << s;
}

TEST_F(DirectoryRunTest, AnArchiveThatIsNoZipStillGetsItsBlock) {
  fs.AddFileBytes("C:\\DATA\\FAKE.ZIP", FakeDosFileSystem::Bytes(200, std::byte{'x'}));
  EXPECT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);
  const auto lines = SplitLines(fs.Contents("C:\\QUENTO.LST"));
  // A block without members is 11 lines, one fewer than a block with a single member: the "File #"
  // line and ten more.
  ASSERT_EQ(lines.size(), 7u + 1 + 10);
  EXPECT_EQ(lines[7], "File #1 : C:\\DATA\\FAKE.ZIP");
  EXPECT_EQ(lines[12], "Files stored in zip : 0");
  EXPECT_EQ(display.shown[4], "notzip C:\\DATA\\FAKE.ZIP");
}

TEST_F(DirectoryRunTest, AnEarlierListingIsExtended) {
  AddArchive("C:\\DATA\\A.ZIP", "A");
  ASSERT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);
  const std::string first = fs.Contents("C:\\QUENTO.LST");
  ASSERT_EQ(run.ListDirectory("C:\\DATA\\"), RunResult::Listed);
  // The clock stands still, so the second run writes the same bytes again, banner included, after
  // those of the first.
  EXPECT_EQ(fs.Contents("C:\\QUENTO.LST"), first + first);
}

// C:\DDDDDDDD\...\ down to a directory path of exactly length characters.
std::string DeepDirectory(std::size_t length) {
  std::string dir = "C:\\";
  while (dir.size() < length) {
    const std::size_t room = length - dir.size() - 1;
    // Names are at most 8 characters. With room for 9, taking 8 would leave only a lone separator
    // and so an empty name; 7 is taken instead, and the next turn adds 1. For length 245, 26 names
    // of 8 bring the path to 237, and a last name of 7 with its separator completes it.
    const std::size_t take = room > 8 && room - 8 < 2 ? room - 2 : std::min<std::size_t>(room, 8);
    dir += std::string(take, 'D') + "\\";
  }
  return dir;
}

TEST_F(DirectoryRunTest, APathThatDoesNotFitIsNeverCutIntoAnotherName) {
  // 245 + 5 makes 250, within the limit of 255, but the 10 characters of "File #1 : " bring that
  // line to 260; 245 + 12 makes 257, too long even for the path alone.
  const std::string dir = DeepDirectory(245);
  ASSERT_EQ(dir.size(), 245u);
  fs.AddDirectory(dir);
  AddArchive(dir + "A.ZIP", "SHORT.TXT");        // 250: fits, its "File #" line does not
  AddArchive(dir + "ABCDEFGH.ZIP", "LONG.TXT");  // 257: fits nowhere
  AddArchive(dir + "ABCDEFGH", "CUT.TXT");       // what a cut path would open
  EXPECT_EQ(run.ListDirectory(dir), RunResult::Listed);

  const auto lines = SplitLines(fs.Contents("C:\\QUENTO.LST"));
  // The first archive has its one member and takes 12 lines; the second cannot be opened and gets
  // the 11-line block without members.
  ASSERT_EQ(lines.size(), 7u + 12 + 11);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("CUT.TXT"), std::string::npos) << line;
  // Shown by its tail: "..." and a true end of the path, from a '\' on.
  const auto shows_tail = [](const std::string& line, const std::string& path) {
    // 13 characters are the 10 of "File #1 : " and the three dots. The size check keeps a
    // needlessly short tail from passing.
    const std::string tail = line.substr(13);
    return tail.size() > 200 && tail.front() == '\\' && path.ends_with(tail);
  };
  EXPECT_EQ(lines[7].substr(0, 13), "File #1 : ...");
  EXPECT_TRUE(shows_tail(lines[7], dir + "A.ZIP")) << lines[7];
  EXPECT_LE(lines[7].size(), 255u);
  EXPECT_EQ(lines[11].substr(0, 12), "SHORT.TXT   ");
  EXPECT_EQ(lines[19].substr(0, 13), "File #2 : ...");
  EXPECT_TRUE(shows_tail(lines[19], dir + "ABCDEFGH.ZIP")) << lines[19];
  EXPECT_EQ(lines[24], "Files stored in zip : 0");

  // The display gets the whole paths; the one that fits nowhere is an
  // archive that cannot be opened.
  EXPECT_EQ(display.shown[3], "file 1 " + dir + "A.ZIP");
  EXPECT_EQ(display.shown[4], "file 2 " + dir + "ABCDEFGH.ZIP");
  EXPECT_EQ(display.shown[5], "open " + dir + "ABCDEFGH.ZIP");
  // An archive that cannot be opened still counts as an archive, but adds no members.
  EXPECT_EQ(run.Totals().archives, 2u);
  EXPECT_EQ(run.Totals().members, 1u);
}

TEST(PathByItsTail, KeepsTheEndFromASeparatorOn) {
  struct Case {
    std::string_view path;
    std::size_t width;
    std::string_view shown;
  };
  // The dots count towards the width. At 9 they leave 6 characters, just enough for "\B.ZIP"; at
  // 20 they leave 17, which "\SPRING\GAMES.ZIP" fills exactly. At 8 the last 5 characters hold no
  // separator, so the name itself is cut to "S.ZIP".
  const Case cases[] = {
      {"C:\\A\\B.ZIP", 10, "C:\\A\\B.ZIP"},
      {"C:\\A\\B.ZIP", 9, "...\\B.ZIP"},
      {"C:\\COLLECT\\2019\\SPRING\\GAMES.ZIP", 20, "...\\SPRING\\GAMES.ZIP"},
      {"C:\\LONGNAMES.ZIP", 8, "...S.ZIP"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathByItsTail(c.path, c.width), c.shown) << c.path << " in " << c.width;
}

}  // namespace
}  // namespace quento
