// The whole program in a pseudo-terminal: cycles, the list-name prompt, the
// closing question, archives that are not, list files that cannot be
// written; and the batch listing, which must write the same bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/e2e/pty_harness.h"
#include "tests/fakes/list_text.h"
#include "tests/fakes/zip_builder.h"

namespace quento::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kRule(77, '\xC4');
constexpr const char* kHint = "Hit Enter on any .ZIP file to make the list, Escape to Exit";

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The block one archive of one member gets, after its "File #" line.
std::string Block(const std::string& member_line, int members, const std::string& ratio,
                  long compressed, long uncompressed) {
  std::string block = kRule +
                      "\r\nFilename     OrigSize CompSize    % Method    Date     Time\r\n" +
                      kRule + "\r\n";
  if (!member_line.empty()) block += member_line + "\r\n";
  block += kRule + "\r\n";
  block += "Files stored in zip : " + std::to_string(members) + "\r\n";
  block += "% of Original size  : " + ratio + "%\r\n";
  block += "Size Compressed     : " + std::to_string(compressed) + "\r\n";
  block += "Size Uncompressed   : " + std::to_string(uncompressed) + "\r\n";
  block += kRule + "\r\n\r\n";
  return block;
}

class ProgramE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // An 8.3 name, so that its DOS name is the host name upper-cased.
    char pattern[] = "/tmp/qeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    dos_dir_ = "C:\\TMP\\" + dir_.substr(5) + "\\";
    for (char& c : dos_dir_)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void Archive(const std::string& name, const ZipMember& member) {
    ZipBuilder zip;
    zip.Member(member).CentralDirectory();
    const auto bytes = zip.Bytes();
    std::ofstream(dir_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  // Two archives of one member each: A.ZIP and B.ZIP.
  void TwoArchives() {
    Archive("a.zip", {.name = "ONE.TXT", .method = 8, .compressed = 567, .uncompressed = 1234});
    Archive("B.ZIP", {.name = "docs/two.dat", .compressed = 10, .uncompressed = 10});
  }
  std::string ExpectedBlocks() {
    return "File #1 : " + dos_dir_ + "A.ZIP\r\n" +
           Block("ONE.TXT          1234      567  46% Deflated  03/15/93 14:07", 1, "45.948", 567,
                 1234) +
           "File #2 : " + dos_dir_ + "B.ZIP\r\n" +
           Block("two.dat            10       10 100% Stored    03/15/93 14:07", 1, "100.000", 10,
                 10);
  }

  PtySession& Start() {
    std::string error;
    session_ = PtySession::Start({"/bin/sh", "-c", "cd '" + dir_ + "' && exec " QUENTO_BINARY},
                                 PtyOptions{}, error);
    EXPECT_TRUE(session_) << error;
    EXPECT_TRUE(session_->WaitForText(kHint)) << session_->ScreenText();
    return *session_;
  }
  // From the picker's first entry (".."), the bar onto A.ZIP and Enter.
  void PickFirstArchive(PtySession& s) {
    s.Send("\x1b[C");
    s.Send("\r");
    ASSERT_TRUE(s.WaitForText("Filename for list?")) << s.ScreenText();
  }
  void Answer(PtySession& s, const std::string& text) { s.Send(text + "\r"); }
  void ExpectExit(PtySession& s, int code) {
    const auto exit = s.WaitForExit(10s);
    ASSERT_TRUE(exit) << s.ScreenText();
    EXPECT_EQ(*exit, code);
  }
  // Checks the banner of a run that found n archives; returns what follows it.
  static std::string AfterBanner(const std::string& text, int n) {
    const std::regex banner(
        kRule +
        "\r\n {35}QUENTO\r\n {19}A plain-text inventory of ZIP archives\r\n {14} Written "
        "for the QUENTO project, free to share\\. \r\n" +
        kRule + "\r\nProcessed " + std::to_string(n) +
        " ZIP files on [A-Z][a-z]+day [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4} at [ "
        "0-9]{2}:[0-9]{2}:[0-9]{2} "
        "[ap]\\.m\\.\r\n" +
        kRule + "\r\n");
    std::smatch m;
    if (!std::regex_search(text, m, banner) || m.position(0) != 0) return "<no banner>";
    return text.substr(static_cast<std::size_t>(m.length(0)));
  }

  std::string dir_, dos_dir_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(ProgramE2E, OneCycleWithTheDefaultListName) {
  TwoArchives();
  PtySession& s = Start();
  EXPECT_NE(s.ScreenText().find("A.ZIP"), std::string::npos);
  PickFirstArchive(s);
  Answer(s, "");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  EXPECT_NE(s.ScreenText().find("Completed processing 2 ZIP files in " + dos_dir_),
            std::string::npos);
  EXPECT_NE(s.RowText(21).find(" listing updated"), std::string::npos);
  Answer(s, "n");
  ExpectExit(s, 0);
  EXPECT_EQ(AfterBanner(ReadFile(dir_ + "/QUENTO.LST"), 2), ExpectedBlocks());
}

TEST_F(ProgramE2E, ATypedListNameAndTwoCycles) {
  TwoArchives();
  PtySession& s = Start();
  PickFirstArchive(s);
  Answer(s, "mine.lst");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  EXPECT_NE(s.RowText(21).find("MINE.LST listing updated"), std::string::npos) << s.RowText(21);
  Answer(s, "y");
  ASSERT_TRUE(s.WaitForText(kHint)) << s.ScreenText();
  PickFirstArchive(s);
  Answer(s, "mine.lst");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  Answer(s, "");
  ExpectExit(s, 0);
  const std::string text = ReadFile(dir_ + "/MINE.LST");
  const std::string second = AfterBanner(text.substr(text.size() / 2), 2);
  EXPECT_EQ(second, ExpectedBlocks());
  EXPECT_EQ(text.substr(text.size() / 2).size(), text.size() / 2);
  EXPECT_FALSE(Exists(dir_ + "/QUENTO.LST"));
}

TEST_F(ProgramE2E, BrowsingATreeWithKeys) {
  TwoArchives();
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  Archive("sub/c.zip", {.name = "THREE.TXT"});
  PtySession& s = Start();
  // "..", A.ZIP, B.ZIP, SUB: the bar onto SUB and in.
  s.Send("\x1b[C\x1b[C\x1b[C\r");
  ASSERT_TRUE(s.WaitForText(dos_dir_ + "SUB\\*.zip")) << s.ScreenText();
  ASSERT_TRUE(s.WaitForText("C.ZIP")) << s.ScreenText();
  // Enter on ".." goes back up.
  s.Send("\r");
  ASSERT_TRUE(s.WaitForText(dos_dir_ + "*.zip")) << s.ScreenText();
  // F1 shows the help box; any key closes it.
  s.Send("\x1bOP");
  ASSERT_TRUE(s.WaitForText("Press any key")) << s.ScreenText();
  EXPECT_NE(s.ScreenText().find("backup to parent directory"), std::string::npos);
  s.Send(" ");
  ASSERT_TRUE(s.WaitUntil([&] { return s.ScreenText().find("Press any key") == std::string::npos; },
                          3000ms))
      << s.ScreenText();
  // Alt-C opens the directory box; Esc leaves it and nothing changes.
  s.Send(
      "\x1b"
      "c");
  ASSERT_TRUE(s.WaitForText("Directory of Files")) << s.ScreenText();
  s.Send("\x1b");
  ASSERT_TRUE(s.WaitUntil(
      [&] { return s.ScreenText().find("Directory of Files") == std::string::npos; }, 3000ms))
      << s.ScreenText();
  EXPECT_NE(s.ScreenText().find(dos_dir_ + "*.zip"), std::string::npos);
  s.Send("\x1b");
  ExpectExit(s, 0);
  EXPECT_FALSE(Exists(dir_ + "/QUENTO.LST"));
}

TEST_F(ProgramE2E, EscapeInThePickerEndsAtOnce) {
  TwoArchives();
  PtySession& s = Start();
  s.Send("\x1b");
  ExpectExit(s, 0);
  EXPECT_FALSE(Exists(dir_ + "/QUENTO.LST"));
  EXPECT_FALSE(s.Modes().alternate_screen);
}

TEST_F(ProgramE2E, ADirectoryWithoutArchivesTouchesNoListFile) {
  std::ofstream(dir_ + "/readme.txt") << "no archives here\n";
  PtySession& s = Start();
  // Only ".." is listed: type a name. The first letter opens the name box
  // holding it, and the rest goes behind it: XX.ZIP.
  s.Send("x");
  ASSERT_TRUE(s.WaitForText("Enter filename (or Esc)")) << s.ScreenText();
  Answer(s, "x.zip");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  EXPECT_NE(s.ScreenText().find("No Zip files found in " + dos_dir_), std::string::npos);
  Answer(s, "n");
  ExpectExit(s, 0);
  EXPECT_FALSE(Exists(dir_ + "/QUENTO.LST"));
}

TEST_F(ProgramE2E, AnArchiveThatIsNotOneIsReportedAndListedEmpty) {
  std::ofstream(dir_ + "/FAKE.ZIP") << std::string(300, 'x');
  PtySession& s = Start();
  s.Send("\x1b[C\r");
  ASSERT_TRUE(s.WaitForText("Filename for list?")) << s.ScreenText();
  Answer(s, "");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  Answer(s, "n");
  ExpectExit(s, 0);
  const std::string expected =
      "File #1 : " + dos_dir_ + "FAKE.ZIP\r\n" + Block("", 0, "100.000", 0, 0);
  EXPECT_EQ(AfterBanner(ReadFile(dir_ + "/QUENTO.LST"), 1), expected);
}

TEST_F(ProgramE2E, AListFileThatCannotBeWrittenStopsTheRun) {
  TwoArchives();
  PtySession& s = Start();
  PickFirstArchive(s);
  Answer(s, "nodir\\x.lst");
  ASSERT_TRUE(s.WaitForText("Error writing NODIR\\X.LST")) << s.ScreenText();
  const ScreenCell cell = s.Cell(40, 25);
  EXPECT_EQ(cell.fg, 11);  // yellow (ANSI bright yellow)
  EXPECT_EQ(cell.bg, 1);   // red (ANSI red)
  ASSERT_TRUE(s.WaitForText("Do another directory?", 8000ms)) << s.ScreenText();
  EXPECT_EQ(s.ScreenText().find("Completed processing"), std::string::npos);
  Answer(s, "n");
  ExpectExit(s, 0);
}

TEST_F(ProgramE2E, TheBatchListingWritesTheSameBytes) {
  TwoArchives();
  PtySession& s = Start();
  PickFirstArchive(s);
  Answer(s, "");
  ASSERT_TRUE(s.WaitForText("Do another directory?")) << s.ScreenText();
  Answer(s, "n");
  ExpectExit(s, 0);
  const std::string out = dir_ + "/batch.out";
  const std::string command = std::string(QUENTO_BINARY) + " --list '" + dir_ + "' --output '" +
                              out + "' 2>'" + dir_ + "/batch.err'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(AfterBanner(ReadFile(out), 2), AfterBanner(ReadFile(dir_ + "/QUENTO.LST"), 2));
  EXPECT_EQ(AfterBanner(ReadFile(out), 2), ExpectedBlocks());
  // stderr is no terminal: no progress and no summary, and nothing went wrong.
  EXPECT_EQ(ReadFile(dir_ + "/batch.err"), "");
}

TEST_F(ProgramE2E, TheBatchListingOfAnUnwritableListFileFails) {
  TwoArchives();
  const std::string out = dir_ + "/missing/out.lst";
  const std::string command = std::string(QUENTO_BINARY) + " --list '" + dir_ + "' --output '" +
                              out + "' 2>'" + dir_ + "/batch.err'";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(ReadFile(dir_ + "/batch.err"), "Error writing " + out + "\n");
}

TEST_F(ProgramE2E, TheBatchListingOfAMissingDirectoryFails) {
  const std::string command =
      std::string(QUENTO_BINARY) + " --list '" + dir_ + "/missing' 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

}  // namespace
}  // namespace quento::e2e
