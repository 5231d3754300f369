/*
 * Checks what the listing shows on the 80-column text screen: the wording, the centred position,
 * the colours and the pauses after errors. The fixture is itself the fake console, so a test calls
 * the display and then reads characters and attributes back from the page. Pauses are recorded by
 * the fake clock instead of being waited for, and keys for the prompt are queued before it is
 * called.
 */
#include "listing/screen_listing_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_console.h"

namespace quento {
namespace {

class ScreenListingDisplayTest : public ::testing::Test, public FakeConsole {
 protected:
  // The page starts full of shade characters, not blanks, so a space found later must have been
  // written by the display.
  void SetUp() override { FillPage(adapter.page, '\xB0', 0x08); }
  // The column where WriteCentred puts a text: 40 - n div 2.
  static int Centre(const std::string& text) { return 40 - static_cast<int>(text.size()) / 2; }
  // Row takes the row first, Attr the column first. "Added SHORT" has 11 characters, so it is
  // expected in columns 35 to 45. The colour is checked at the first character only.
  void ExpectCentred(int row, const std::string& text, std::uint8_t attr) {
    const int col = Centre(text);
    EXPECT_EQ(Row(row, col, col + static_cast<int>(text.size()) - 1), text) << "row " << row;
    EXPECT_EQ(Attr(col, row), attr) << text;
  }

  // The console parts passed here belong to the base class, so they exist before the display is
  // built and outlive it.
  ScreenListingDisplay display{video, clock, editor};
};

TEST_F(ScreenListingDisplayTest, TheProcessingBoxAndItsMessages) {
  display.ShowProcessingBox("C:\\ZIPS\\");
  // The frame covers columns 5 to 76 and rows 8 to 22, which leaves 70 columns inside, 6 to 75.
  EXPECT_EQ(Row(8, 5, 76), "\xC9" + std::string(70, '\xCD') + "\xBB");
  EXPECT_EQ(Row(22, 5, 76), "\xC8" + std::string(70, '\xCD') + "\xBC");
  EXPECT_EQ(Row(15, 6, 75), std::string(70, ' '));
  EXPECT_EQ(Attr(5, 8), 0x19);
  ExpectCentred(9, "Processing ZIP files in C:\\ZIPS\\", 0x1E);

  display.ShowFound(2);
  ExpectCentred(10, "Found 2 ZIP files to process", 0x1E);
  display.ShowProcessingFile(1, "C:\\ZIPS\\A.ZIP");
  ExpectCentred(11, "Processing File #1 : C:\\ZIPS\\A.ZIP", 0x1E);

  const std::string line = "README.TXT       1234      567  46% Deflated  03/15/93 14:07";
  display.ShowMemberAdded(line);
  ExpectCentred(13, "Added " + line, 0x1E);
  // The next line clears the row inside the box first.
  display.ShowMemberAdded("SHORT");
  ExpectCentred(13, "Added SHORT", 0x1E);
  // The longer message before it has 66 characters and stood in columns 7 to 72, so without the
  // clearing its ends would remain on both sides of the new one. The cleared cells carry the
  // colour of the box, 0x19, not that of the message.
  EXPECT_EQ(Row(13, 6, Centre("Added SHORT") - 1), std::string(Centre("Added SHORT") - 6, ' '));
  EXPECT_EQ(Row(13, 51, 74), std::string(24, ' '));
  EXPECT_EQ(Attr(6, 13), 0x19);

  display.ShowCompleted(2, "C:\\ZIPS\\", "");
  // Completion blanks the rows of the current file and the last member, so no progress is left
  // beside the final message.
  EXPECT_EQ(Row(11, 6, 74), std::string(69, ' '));
  EXPECT_EQ(Row(13, 6, 74), std::string(69, ' '));
  ExpectCentred(19, "Completed processing 2 ZIP files in C:\\ZIPS\\", 0x1B);
  ExpectCentred(21, " listing updated", 0x1F);
  EXPECT_TRUE(clock.delays.empty());
}

TEST_F(ScreenListingDisplayTest, ErrorsOnRows13And25) {
  display.ShowNotZip("C:\\X.ZIP");
  ExpectCentred(13, "C:\\X.ZIP isn't an zip file!", 0x4C);
  EXPECT_TRUE(clock.delays.empty());
  display.ShowOpenError("C:\\GONE.ZIP");
  ExpectCentred(25, "Error opening C:\\GONE.ZIP", 0x4E);
  display.ShowWriteError("QUENTO.LST");
  ExpectCentred(25, "Error writing QUENTO.LST", 0x4E);
  // The recorded delays add up over the test: one for each of the two errors on row 25, none for
  // the message on row 13.
  EXPECT_EQ(clock.delays, (std::vector<unsigned>{5000, 5000}));
}

// An archive listed short is said where an archive that cannot be opened
// is, in the same colours and with the same pause; a split part where one
// that is no ZIP file is.
TEST_F(ScreenListingDisplayTest, AShortWalkAndASplitPart) {
  display.ShowSplitPart("C:\\P.ZIP");
  ExpectCentred(13, "C:\\P.ZIP is one part of a split archive", 0x4C);
  EXPECT_TRUE(clock.delays.empty());
  display.ShowShortWalk("C:\\A.ZIP", {3, 12, "no record", 4175452});
  ExpectCentred(25, "C:\\A.ZIP: listed 3 of 12 members: no record at offset 4175452", 0x4E);
  EXPECT_EQ(clock.delays, std::vector<unsigned>{5000});
  // A long path by its tail, so that the whole word fits the row.
  const std::string dir = "C:\\" + std::string(60, 'D') + "\\";
  // Without an expected count the "of 12" part is left out. The path has 73 characters and the
  // rest of the message 43, too many for 80 columns, so the directory gives way and the reason
  // stays whole.
  display.ShowShortWalk(dir + "GAMES.ZIP", {0, std::nullopt, "cannot read", 0});
  ExpectCentred(25, "...\\GAMES.ZIP: listed 0 members: cannot read at offset 0", 0x4E);
}

TEST_F(ScreenListingDisplayTest, TheListNamePromptIsTypedInUpperCase) {
  // The keys have to be queued first, since AskListName reads them before it returns. The upper
  // case reaches the caller's text, not just the screen.
  keyboard.Type("my.lst").Add(Key(KeyEnter));
  CountedText<36> name;
  display.AskListName(name);
  EXPECT_EQ(name, "MY.LST");
  EXPECT_EQ(Row(21, 13, 31), "Filename for list? ");
}

TEST_F(ScreenListingDisplayTest, ALongPathIsShownByItsTail) {
  const std::string dir = "C:\\" + std::string(60, 'D') + "\\" + std::string(40, 'E') + "\\";
  display.ShowOpenError(dir + "GAMES.ZIP");
  // The path has 114 characters. Whole directories are dropped from the front: the 60 D go, the 40
  // E stay, and the message comes to 68.
  const std::string open = "Error opening ...\\" + std::string(40, 'E') + "\\GAMES.ZIP";
  ExpectCentred(25, open, 0x4E);
  display.ShowProcessingFile(3, dir + "GAMES.ZIP");
  ExpectCentred(11, "Processing File #3 : ...\\" + std::string(40, 'E') + "\\GAMES.ZIP", 0x1E);
}

}  // namespace
}  // namespace quento
