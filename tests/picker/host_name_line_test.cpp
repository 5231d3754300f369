// The bottom row under the picker: an alias's host name while the bar stands
// on it, the screen as it was everywhere else.

#include "picker/host_name_line.h"

#include <gtest/gtest.h>

#include <string>

#include "picker/file_picker.h"
#include "screen/key_codes.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

const std::string kLongName = std::string(60, 'n') + "-" + std::string(39, 't') + ".zip";

class HostNameLineTest : public PickerTest {
 protected:
  HostNameLineTest() {
    keys.page = &adapter.page;
    files.AddFile("C:\\DATA\\A.ZIP", 1);
    files.AddFile("C:\\DATA\\BACKUP~1.ZIP", 2).host_name = "backup-2023-full.zip";
    files.AddFile("C:\\DATA\\BACKUP~2.ZIP", 3).host_name = kLongName;
    files.AddFile("C:\\DATA\\README.ZIP", 4).host_name = "readme.zip";
    files.SetCurrent('C', "C:\\DATA");
    before = adapter.page;
  }
  // Right over every entry ("..", A.ZIP, BACKUP~1.ZIP, BACKUP~2.ZIP,
  // README.ZIP), then Esc: snapshot i shows the bar on entry i + 1.
  void WalkAndLeave() {
    keys.Codes({KeyRight, KeyRight, KeyRight, KeyRight, KeyEsc});
    EXPECT_EQ(PickFile(services, "*.zip").code, PickCode::Cancelled);
    ASSERT_EQ(keys.snapshots.size(), 5u);
  }
  std::string Row25(int snapshot) { return RowText(keys.snapshots[snapshot], 25, 1, 80); }

  TextPage before;
};

TEST_F(HostNameLineTest, AnAliasShowsItsHostNameCentred) {
  WalkAndLeave();
  const std::string shade = RowText(before, 25, 1, 80);
  EXPECT_EQ(Row25(0), shade);  // ".."
  EXPECT_EQ(Row25(1), shade);  // A.ZIP: its own name
  const std::string name = "backup-2023-full.zip";
  EXPECT_EQ(Row25(2), std::string(30, ' ') + name + std::string(30, ' '));
  for (int col = 1; col <= 80; ++col)
    EXPECT_EQ(CellAttr(keys.snapshots[2], col, 25), 0x07) << col;
  // 104 characters: the marker and the last 77, from column 2.
  EXPECT_EQ(Row25(3), " \x11" + kLongName.substr(kLongName.size() - 77) + " ");
  EXPECT_EQ(Row25(4), shade);  // readme.zip is README.ZIP but for the case
  EXPECT_EQ(RowText(adapter.page, 25, 1, 80), shade);
}

TEST_F(HostNameLineTest, AWindowThatReachesTheRowKeepsIt) {
  settings.PickerTop = 10;  // the frame's bottom on row 25
  WalkAndLeave();
  EXPECT_EQ(Row25(2), Row25(0));
  EXPECT_EQ(Row25(2).find("backup"), std::string::npos);
}

TEST_F(HostNameLineTest, WithoutRestoreScreenTheRowIsStillGivenBack) {
  settings.RestoreScreen = 0;
  keys.Codes({KeyRight, KeyRight, KeyEsc});
  EXPECT_EQ(PickFile(services, "*.zip").code, PickCode::Cancelled);
  EXPECT_EQ(RowText(adapter.page, 25, 1, 80), RowText(before, 25, 1, 80));
  EXPECT_NE(RowText(adapter.page, 13, 1, 80), RowText(before, 13, 1, 80));  // the window stays
}

TEST(HostNameShown, OnlyAnAliasShowsAndALongNameByItsTail) {
  struct Case {
    std::string dos, host, shown;
  };
  const Case cases[] = {
      {"README.ZIP", "readme.zip", ""},
      {"README.ZIP", "README.ZIP", ""},
      {"README.ZIP", "", ""},
      {"BACKUP~1.ZIP", "backup-full.zip", "backup-full.zip"},
      {"CAF_.ZIP", "caf\x82.zip", "caf\x82.zip"},
      {"X~1", std::string(78, 'x'), std::string(78, 'x')},
      {"X~1", std::string(78, 'x') + "yz", "\x11" + std::string(75, 'x') + "yz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostNameShown(c.dos, c.host), c.shown);
  }
}

}  // namespace
}  // namespace quento::testing
