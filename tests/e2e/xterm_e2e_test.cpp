// The program in a terminal that names itself xterm, as Debian's xterm does
// with its default resources: Meta-sends-Escape saved, set and restored at
// every ending, and the bright colours sent by their own codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>

#include "tests/e2e/program_in_tree.h"
#include "tests/e2e/pty_harness.h"

namespace quento::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view MetaOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view MetaRestore = "\x1b[?1036r";
constexpr std::string_view AlternateScreenOff = "\x1b[?1049l";

// Every parameter of every SGR sequence in the bytes ("\e[1;33m" gives 1 and 33).
std::multiset<int> SgrParameters(const std::string& out) {
  std::multiset<int> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at)) {
    std::size_t end = at + 2;
    while (end < out.size() &&
           (std::isdigit(static_cast<unsigned char>(out[end])) != 0 || out[end] == ';')) {
      ++end;
    }
    if (end < out.size() && out[end] == 'm') {
      int value = 0;
      for (std::size_t i = at + 2; i <= end; ++i) {
        if (out[i] == ';' || out[i] == 'm') {
          found.insert(value);
          value = 0;
        } else {
          value = value * 10 + (out[i] - '0');
        }
      }
    }
    at = end;
  }
  return found;
}

// Counts the occurrences of a byte string.
std::size_t Count(const std::string& out, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1))
    ++n;
  return n;
}

// The column where an ASCII text starts on a row, 0 when it is not there.
int ColumnOf(const PtySession& s, int row, std::string_view text) {
  for (int col = 1; col + static_cast<int>(text.size()) - 1 <= s.cols(); ++col) {
    bool match = true;
    for (std::size_t i = 0; i < text.size() && match; ++i)
      match = s.Cell(col + static_cast<int>(i), row).text == std::string(1, text[i]);
    if (match) return col;
  }
  return 0;
}

class XtermE2E : public ProgramInTree {
 protected:
  void SetUp() override { tree_.Dir("sub"); }

  // The program in dir (below the test's folder), in a terminal called term.
  PtySession& Start(const std::string& term, const std::string& dir = "sub") {
    PtyOptions options;
    options.env = {"TERM=" + term};
    return StartIn(tree_.Path(dir), options);
  }

  // Meta-sends-Escape was saved and set at start-up, and every setting of it
  // was undone again before the alternate screen was left.
  static void ExpectMetaRestored(const PtySession& s) {
    const std::string& out = s.Output();
    const std::size_t on = out.find(MetaOn);
    ASSERT_NE(on, std::string::npos) << "saved, then set at start-up";
    EXPECT_EQ(out.find("\x1b[?1036h"), on + MetaOn.find("\x1b[?1036h")) << "never set unsaved";
    const std::size_t last_on = out.rfind(MetaOn);
    const std::size_t restore = out.find(MetaRestore, last_on);
    ASSERT_NE(restore, std::string::npos) << "restored at the end";
    EXPECT_NE(out.find(AlternateScreenOff, restore), std::string::npos)
        << "restored before the alternate screen is left";
    EXPECT_EQ(Count(out, MetaOn), Count(out, MetaRestore)) << "each set-up undone once";
    EXPECT_FALSE(s.Modes().alternate_screen);
  }
};

TEST_F(XtermE2E, EscapeInThePickerEndsWithMetaRestored) {
  PtySession& s = Start("xterm");
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(), 0);
  ExpectMetaRestored(s);
}

TEST_F(XtermE2E, CtrlCEndsWithMetaRestored) {
  PtySession& s = Start("xterm");
  s.Send("\x03");
  EXPECT_EQ(s.WaitForExit(), 255);
  ExpectMetaRestored(s);
  const std::string& out = s.Output();
  EXPECT_EQ(out.substr(out.size() - 4), "^C\r\n");
}

TEST_F(XtermE2E, SigtermEndsWithMetaRestored) {
  PtySession& s = Start("xterm");
  ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
  ExpectMetaRestored(s);
}

TEST_F(XtermE2E, SuspendRestoresMetaAndContinueSetsItAgain) {
  PtySession& s = Start("xterm");
  const std::size_t before = s.Output().size();
  // The pty's process group is orphaned, so the stop is discarded by the
  // kernel: the program sets the terminal up again at once.
  s.Send("\x1a");
  const auto set_up_again = [&] {
    const std::size_t restore = s.Output().find(MetaRestore, before);
    return restore != std::string::npos && s.Output().find(MetaOn, restore) != std::string::npos;
  };
  ASSERT_TRUE(s.WaitUntil(set_up_again, 3s)) << "restored, then set up again";
  ASSERT_TRUE(s.WaitForText(kHint)) << s.ScreenText();
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(), 0);
  ExpectMetaRestored(s);
  EXPECT_EQ(Count(s.Output(), MetaOn), 2U);
}

TEST_F(XtermE2E, BrightColoursGoByTheirOwnCodesNotBold) {
  PtySession& s = Start("xterm");
  // The title and the hint line: yellow (DOS 14) on blue.
  for (const auto& [row, text] : {std::pair{3, "QUENTO"}, std::pair{24, "Hit Enter"}}) {
    const int col = ColumnOf(s, row, text);
    ASSERT_NE(col, 0) << s.RowText(row);
    const ScreenCell cell = s.Cell(col, row);
    EXPECT_EQ(cell.fg, 11) << text;
    EXPECT_EQ(cell.bg, 4) << text;
    EXPECT_FALSE(cell.bold) << text;
  }
  const std::multiset<int> sgr = SgrParameters(s.Output());
  EXPECT_GT(sgr.count(93), 0U) << "yellow as 93";
  EXPECT_EQ(sgr.count(1), 0U) << "nothing drawn bold";
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(XtermE2E, AltBAsEscapeAndBGoesToTheParentDirectory) {
  PtySession& s = Start("xterm");
  ASSERT_TRUE(s.WaitForText(dos_dir_ + "SUB\\*.zip")) << s.ScreenText();
  s.Send(
      "\x1b"
      "b");
  ASSERT_TRUE(s.WaitForText(dos_dir_ + "*.zip")) << s.ScreenText();
  EXPECT_EQ(s.ScreenText().find(dos_dir_ + "SUB\\*.zip"), std::string::npos);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(XtermE2E, TheLinuxConsoleKeepsBoldAndGetsNoMetaMode) {
  PtySession& s = Start("linux");
  const int col = ColumnOf(s, 24, "Hit Enter");
  ASSERT_NE(col, 0) << s.RowText(24);
  const ScreenCell cell = s.Cell(col, 24);
  EXPECT_EQ(cell.fg, 3);
  EXPECT_TRUE(cell.bold);
  s.Send("\x1b");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Output().find("1036"), std::string::npos);
  EXPECT_EQ(SgrParameters(s.Output()).count(93), 0U);
}

}  // namespace
}  // namespace quento::e2e
