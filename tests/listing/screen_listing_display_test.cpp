#include "listing/screen_listing_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_cursor.h"
#include "tests/fakes/fake_video.h"
#include "tests/fakes/manual_clock.h"
#include "tests/fakes/recording_speaker.h"
#include "tests/fakes/scripted_keyboard.h"

namespace quento {
namespace {

class ScreenListingDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    adapter.vga_state_answer = 0x1C;
    video.InitVideo();
    FillPage(adapter.page, '\xB0', 0x08);
  }
  std::string Row(int row, int from = 1, int to = 80) {
    return RowText(adapter.page, row, from, to);
  }
  std::uint8_t Attr(int col, int row) { return CellAttr(adapter.page, col, row); }

  FakeVideoAdapter adapter;
  Video video{adapter};
  FakeCursor cursor;
  ScreenControl screen{video, cursor, cursor};
  ScriptedKeyboard keyboard;
  ScriptedMouse mouse;
  ManualClock clock;
  KeyboardInput input{keyboard, mouse, clock};
  RecordingSpeaker speaker;
  LineEditor editor{video, screen, input, speaker};
  ScreenListingDisplay display{video, clock, editor};
};

TEST_F(ScreenListingDisplayTest, TheProcessingBoxAndItsMessages) {
  display.ShowProcessingBox("C:\\ZIPS\\");
  EXPECT_EQ(Row(8, 5, 76), "\xC9" + std::string(70, '\xCD') + "\xBB");
  EXPECT_EQ(Row(22, 5, 76), "\xC8" + std::string(70, '\xCD') + "\xBC");
  EXPECT_EQ(Attr(5, 8), 0x19);
  const std::string title = "Processing ZIP files in C:\\ZIPS\\";
  EXPECT_EQ(Row(9, 40 - 16, 40 - 16 + 31), title);
  EXPECT_EQ(Attr(40 - 16, 9), 0x1E);

  display.ShowFound(2);
  EXPECT_EQ(Row(10, 40 - 13, 40 - 13 + 26), "Found 2 ZIP files to process");
  display.ShowProcessingFile(1, "C:\\ZIPS\\A.ZIP");
  EXPECT_EQ(Row(11, 40 - 16, 40 - 16 + 32), "Processing File #1 : C:\\ZIPS\\A.ZIP");

  const std::string line = "README.TXT       1234      567  46% Deflated  03/15/93 14:07";
  display.ShowMemberAdded(line);
  EXPECT_EQ(Row(13, 40 - 33, 40 - 33 + 65), "Added " + line);
  EXPECT_EQ(Attr(40 - 33, 13), 0x1E);
  display.ShowMemberAdded("SHORT");
  EXPECT_EQ(Row(13, 6, 74), std::string(31, ' ') + "Added SHORT" + std::string(27, ' '));
  EXPECT_EQ(Attr(6, 13), 0x19);

  display.ShowCompleted(2, "C:\\ZIPS\\", "");
  EXPECT_EQ(Row(11, 6, 74), std::string(69, ' '));
  EXPECT_EQ(Row(19, 40 - 21, 40 - 21 + 42), "Completed processing 2 ZIP files in C:\\ZIPS\\");
  EXPECT_EQ(Attr(40 - 21, 19), 0x1B);
  EXPECT_EQ(Row(21, 40 - 8, 40 - 8 + 15), " listing updated");
  EXPECT_EQ(Attr(40 - 8, 21), 0x1F);
  EXPECT_TRUE(clock.delays.empty());
}

TEST_F(ScreenListingDisplayTest, ErrorsOnRows13And25) {
  display.ShowNotZip("C:\\X.ZIP");
  EXPECT_EQ(Row(13, 40 - 13, 40 - 13 + 26), "C:\\X.ZIP isn't an zip file!");
  EXPECT_EQ(Attr(40 - 13, 13), 0x4C);
  EXPECT_TRUE(clock.delays.empty());
  display.ShowOpenError("C:\\GONE.ZIP");
  EXPECT_EQ(Row(25, 40 - 12, 40 - 12 + 24), "Error opening C:\\GONE.ZIP");
  EXPECT_EQ(Attr(40 - 12, 25), 0x4E);
  display.ShowWriteError("QUENTO.LST");
  EXPECT_EQ(Row(25, 40 - 12, 40 - 12 + 23), "Error writing QUENTO.LST");
  EXPECT_EQ(clock.delays, (std::vector<unsigned>{5000, 5000}));
}

TEST_F(ScreenListingDisplayTest, TheListNamePromptIsTypedInUpperCase) {
  keyboard.Type("my.lst").Add(Key(KeyEnter));
  CountedText<36> name;
  display.AskListName(name);
  EXPECT_EQ(name, "MY.LST");
  EXPECT_EQ(Row(21, 13, 31), "Filename for list? ");
}

}  // namespace
}  // namespace quento
