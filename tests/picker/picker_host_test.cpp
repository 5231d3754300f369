// PickFile over the host's DOS view of a temporary directory tree.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "host/dos_view/dos_view.h"
#include "picker/file_picker.h"
#include "screen/key_codes.h"
#include "tests/host/dos_view_fixture.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class PickerHostTest : public PickerTest {
 protected:
  PickerHostTest() {
    edit_settings = DriverEditSettings();
    keys.page = &adapter.page;
    tree.File("a.zip");
    tree.File("Backup-2023-Full.zip");
    tree.File("notes.txt");
    tree.Dir("old");
    tree.File("old/b.zip");
    EXPECT_EQ(::chdir(tree.root().c_str()), 0);
    const auto dos = DosPathOfHostPath(tree.root());
    EXPECT_TRUE(dos.has_value());
    if (dos) root_dos = std::string(dos->view());
  }

  PickerPath Pick(std::string_view mask = "*.zip") {
    PickerServices host{video, screen, input,    editor,       speaker,
                        view,  memory, settings, edit_settings};
    result = PickFile(host, mask);
    code = result.code;
    return result.path;
  }

  TempTree tree;
  WorkingDirectoryGuard guard;  // back out of the tree before it is removed
  HostDosView view;
  std::string root_dos;  // the tree's DOS path, ending in "\"
  PickCode code = PickCode::Chosen;
  PickResult result;
};

TEST_F(PickerHostTest, ChoosesAFileByItsDosName) {
  keys.Codes({KeyRight, KeyRight, KeyEnter});  // "..", A.ZIP, BACKUP~1.ZIP, OLD
  const PickerPath path = Pick();
  EXPECT_EQ(code, PickCode::Chosen);
  EXPECT_EQ(path, root_dos + "BACKUP~1.ZIP");
  EXPECT_EQ(view.HostPathOf(path), tree.Path("Backup-2023-Full.zip"));
  ASSERT_FALSE(keys.snapshots.empty());
  EXPECT_EQ(RowText(keys.snapshots[0], 13, 6, 61),
            " ..            A.ZIP         BACKUP~1.ZIP  OLD          ");
  EXPECT_EQ(RowText(keys.snapshots[0], 11, 7, 24), "Matching files: 2 ");
  EXPECT_TRUE(memory.Balanced());
}

TEST_F(PickerHostTest, OpensASubdirectoryAndGoesBack) {
  keys.Codes({KeyRight, KeyRight, KeyRight, KeyEnter});  // into OLD
  keys.Codes({KeyAltB});                                 // and back up
  keys.Codes({KeyRight, KeyRight, KeyRight, KeyEnter});  // into OLD again
  keys.Codes({KeyRight, KeyEnter});                      // B.ZIP
  EXPECT_EQ(Pick(), root_dos + "OLD\\B.ZIP");
  EXPECT_EQ(code, PickCode::Chosen);
}

TEST_F(PickerHostTest, ATypedPathAndAMissingDirectory) {
  ResetEditSettings(edit_settings);  // overwrite mode: the letter that opens the box stays
  keys.Codes({KeyAltC, KeyAltD});
  keys.Text(root_dos + "NOWHERE\\*.ZIP\r");  // nothing there: the tone, the old list
  keys.Text(root_dos + "old\\*.zip\r");      // a typed name with a mask
  keys.Codes({KeyRight, KeyEnter});
  EXPECT_EQ(Pick(), root_dos + "OLD\\B.ZIP");
  EXPECT_EQ(speaker.tones.size(), 1u);
}

TEST_F(PickerHostTest, AWorkingDirectoryThatIsGoneGives99) {
  tree.Dir("gone");
  ASSERT_EQ(::chdir(tree.Path("gone").c_str()), 0);
  ASSERT_EQ(::rmdir(tree.Path("gone").c_str()), 0);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::NoStartDir);
  EXPECT_TRUE(memory.Balanced());
}

}  // namespace
}  // namespace quento::testing
