/*
 * Runs PickFile from start to end over the fixture's files, screen, keyboard, cursor and memory,
 * and checks the path and code it returns as well as what it leaves behind. A test scripts its
 * keys first, then calls Pick, which keeps the result and its code in the fixture; ExpectGivenBack
 * afterwards compares the surroundings with those before the call. The value of memory.budget
 * decides which allocation is the first to fail. The last two tests look at the settings table and
 * the start-up without running the picker.
 */
#include "picker/file_picker.h"

#include <gtest/gtest.h>

#include "screen/key_codes.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class PickFileTest : public PickerTest {
 protected:
  PickFileTest() {
    edit_settings = DriverEditSettings();
    // With the page known to the scripted input, each event read leaves a snapshot: snapshots[n]
    // is the screen the picker showed when it asked for event n, counted from 0.
    keys.page = &adapter.page;
    files.AddFile("C:\\DATA\\A.ZIP", 100);
    files.AddFile("C:\\DATA\\B.ZIP", 200);
    files.AddFile("C:\\DATA\\NOTES.TXT", 5);
    files.AddDirectory("C:\\DATA\\SUB");
    // Ten files and the ".." of a subdirectory make eleven entries, more than some of the budgets
    // below have room for.
    for (int i = 0; i < 10; ++i)
      files.AddFile("C:\\DATA\\SUB\\S" + std::to_string(i) + ".ZIP", 1);
    files.SetCurrent('C', "C:\\DATA");
    files.AddDirectory("D:\\");
    files.SetCurrent('D', "D:\\");
    video.WriteText(1, 1, 0x1F, "the screen before the picker");
    // Taken last, after the text is written, so that a lost or half restored screen differs from
    // it.
    before = adapter.page;
  }

  PickerPath Pick(std::string_view mask = "*.zip") {
    result = PickFile(services, mask);
    code = result.code;
    return result.path;
  }
  // The screen, the cursor and the memory are as they were before the call.
  void ExpectGivenBack() {
    EXPECT_EQ(adapter.page.bytes, before.bytes);
    EXPECT_EQ(cursor.cursor.row, 4);
    EXPECT_EQ(cursor.cursor.column, 9);
    EXPECT_EQ(cursor.cursor.top, 6);
    EXPECT_EQ(cursor.cursor.bottom, 7);
    EXPECT_TRUE(memory.Balanced())
        << memory.allocated_bytes << " taken, " << memory.freed_bytes << " given back";
    // An event left over means that the picker returned earlier than the script expected.
    EXPECT_TRUE(keys.events.empty()) << keys.events.size() << " events were not read";
  }

  TextPage before;
  PickCode code = PickCode::Chosen;
  PickResult result;
};

TEST_F(PickFileTest, EnterOnAFileReturnsItsPath) {
  keys.Codes({KeyRight, KeyEnter});  // sorted by name: "..", A.ZIP, B.ZIP, SUB
  EXPECT_EQ(Pick(), "C:\\DATA\\A.ZIP");
  EXPECT_EQ(code, PickCode::Chosen);
  ExpectGivenBack();
  // While the picker ran the window stood at columns 5-76 and rows 8-23, and
  // the cursor was hidden.
  ASSERT_FALSE(keys.snapshots.empty());
  EXPECT_EQ(Plain(RowText(keys.snapshots[0], 8, 5, 76)), "+" + std::string(70, '-') + "+");
  EXPECT_EQ(Plain(RowText(keys.snapshots[0], 23, 5, 76)), "+" + std::string(70, '-') + "+");
  // Row 13 is the first row of the list and a name cell is 14 columns wide: ".." starts at column
  // 6, A.ZIP at 20.
  EXPECT_EQ(RowText(keys.snapshots[0], 13, 20, 27), " A.ZIP  ");
  ASSERT_FALSE(cursor.cursor_types.empty());
  EXPECT_EQ(cursor.cursor_types.front(), 0x2000);
}

TEST_F(PickFileTest, EscapeCancels) {
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::Cancelled);
  ExpectGivenBack();
}

TEST_F(PickFileTest, EscapeIsIgnoredWhenNotAllowed) {
  settings.AllowEscape = 0;
  keys.Code(KeyEsc);
  // The right button acts like Esc, so it has to be ignored too. Both events are still read, and
  // the two steps right go from ".." to B.ZIP.
  keys.Mouse(39, 12, 2);
  keys.Codes({KeyRight, KeyRight, KeyEnter});
  EXPECT_EQ(Pick(), "C:\\DATA\\B.ZIP");
  EXPECT_EQ(code, PickCode::Chosen);
  ExpectGivenBack();
}

TEST_F(PickFileTest, NoMemoryForTheScreenCopy) {
  // A copy of 25 rows of 80 cells at two bytes each takes 4000 bytes; this is one short.
  memory.budget = 3999;
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::OutOfMemory);
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  EXPECT_TRUE(cursor.cursor_types.empty());  // the cursor was not touched
  // The copy comes before the cursor and the search, so a failure here has nothing to undo.
  EXPECT_EQ(files.find_first_calls, 0);
  EXPECT_TRUE(memory.Balanced());
}

TEST_F(PickFileTest, TheScreenCopyIsSizedByTheRowsOfTheScreen) {
  video.ScreenRows = 43;
  // A row takes 160 bytes, so 43 rows need 6880 and the budget is one byte below that.
  memory.budget = 43 * 160 - 1;
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::OutOfMemory);
  memory.budget = 43 * 160 + 10 * EntryBytes;
  keys.Codes({KeyRight, KeyEnter});
  EXPECT_EQ(Pick(), "C:\\DATA\\A.ZIP");
  // Four entries: "..", A.ZIP, B.ZIP and SUB. NOTES.TXT does not match the mask and takes no
  // memory; a directory is listed whatever the mask.
  EXPECT_EQ(memory.allocated_bytes, 43u * 160 + 4 * EntryBytes);
  ExpectGivenBack();
}

TEST_F(PickFileTest, MemoryRunningOutDuringTheFirstReading) {
  // The list has four entries, so the fourth finds no room. In the first reading that ends the
  // call, unlike in the later readings of the next test.
  memory.budget = 4000 + 3 * EntryBytes;
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::OutOfMemory);
  ExpectGivenBack();
}

TEST_F(PickFileTest, MemoryRunningOutLaterGivesAShorterList) {
  // Room for the screen copy and five entries: the first list (four) fits,
  // SUB's eleven do not.
  memory.budget = 4000 + 5 * EntryBytes;
  keys.Codes({KeyRight, KeyRight, KeyRight, KeyEnter});  // into SUB
  keys.Code(KeyAltB);                                    // and back: the whole list
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::Cancelled);  // the call went on
  // One snapshot for each of the six events: number 4 is taken when Alt-B is read and shows SUB,
  // number 5 when Esc is read and shows the list after going back.
  ASSERT_EQ(keys.snapshots.size(), 6u);
  const TextPage& sub = keys.snapshots[4];
  EXPECT_EQ(RowText(sub, 10, 7, 23), "C:\\DATA\\SUB\\*.zip");
  // ".." is not counted: with S0 to S3 it makes the five entries that fit. They fit only because
  // the first list's four were given back before SUB was read.
  EXPECT_EQ(RowText(sub, 11, 7, 24), "Matching files: 4 ");
  // The fifth cell of the row starts at 6 + 4 * 14 = 62, and the blank row 14 below shows that no
  // sixth entry was kept.
  EXPECT_EQ(RowText(sub, 13, 62, 69), " S3.ZIP ");
  EXPECT_EQ(RowText(sub, 14, 6, 75), std::string(70, ' '));
  EXPECT_EQ(RowText(keys.snapshots[5], 13, 6, 61),
            " ..            A.ZIP         B.ZIP         SUB          ");
  ExpectGivenBack();

  memory.budget = 1 << 20;
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::Cancelled);  // a new call starts afresh
}

TEST_F(PickFileTest, NothingTypedAtTheNoFilesPrompt) {
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick("D:\\*.ZIP"), "");
  EXPECT_EQ(code, PickCode::NothingTyped);
  ExpectGivenBack();
}

TEST_F(PickFileTest, ANameTypedAtTheNoFilesPrompt) {
  // The typed name comes back in capitals behind the directory of the mask.
  keys.Text("new.zip\r");
  EXPECT_EQ(Pick("D:\\*.ZIP"), "D:\\NEW.ZIP");
  EXPECT_EQ(code, PickCode::Chosen);
  ExpectGivenBack();
}

TEST_F(PickFileTest, AnUnreadableStartDirectory) {
  files.SetCurrent('C', std::nullopt);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::NoStartDir);
  ExpectGivenBack();
  // Two changes of shape show that the cursor was already hidden when the directory could not be
  // read, so this way out has to restore it as well.
  ASSERT_EQ(cursor.cursor_types.size(), 2u);  // hidden, then its shape back
  EXPECT_EQ(cursor.cursor_types.back(), 0x0607);
}

TEST_F(PickFileTest, AStartDirectoryTooLongToHoldGives99) {
  files.SetCurrent('C', "C:\\" + std::string(252, 'L'));  // 255, and 256 with its backslash
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::NoStartDir);
  ExpectGivenBack();
  files.SetCurrent('C', "C:\\" + std::string(251, 'L'));  // 254: fits
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::NothingTyped);  // no such directory: nothing listed
}

TEST_F(PickFileTest, WithoutRestoreScreenTheWindowStays) {
  // Only the window's picture stays. The cursor and the memory of the screen copy are given back
  // all the same, which is why the checks are written out here instead of calling ExpectGivenBack.
  settings.RestoreScreen = 0;
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(Plain(Row(8, 5, 76)), "+" + std::string(70, '-') + "+");
  EXPECT_EQ(cursor.cursor.row, 4);
  EXPECT_EQ(cursor.cursor.column, 9);
  EXPECT_EQ(cursor.cursor_types.back(), 0x0607);
  EXPECT_TRUE(memory.Balanced());
}

TEST_F(PickFileTest, AFlagLeftSetByAnEarlierCallHasNoEffect) {
  memory.budget = 4000 + 2 * EntryBytes;  // the first reading runs out after SUB
  EXPECT_EQ(Pick(), "");
  EXPECT_EQ(code, PickCode::OutOfMemory);
  // The shortage noted in the first call must not end the second, which has room for the whole
  // list.
  memory.budget = 1 << 20;
  keys.Codes({KeyRight, KeyEnter});
  EXPECT_EQ(Pick(), "C:\\DATA\\A.ZIP");
  EXPECT_EQ(code, PickCode::Chosen);
}

TEST_F(PickFileTest, StartSettingsOfTheView) {
  settings.StartForward = 2;  // descending: SUB, B.ZIP, A.ZIP, ".."
  keys.Codes({KeyRight, KeyEnter});
  EXPECT_EQ(Pick(), "C:\\DATA\\B.ZIP");

  settings.StartForward = 1;
  settings.StartDetailed = 1;
  settings.PickerColumns = 4;
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(), "");
  // Snapshots pile up over both calls, so the last one belongs to the detailed view. Between the
  // borders are 53 columns: a detail line of 51 and a blank on either side.
  EXPECT_EQ(Plain(RowText(keys.snapshots.back(), 8, 5, 59)), "+" + std::string(53, '-') + "+");
  // The detailed view has one entry to a row: ".." on 13, A.ZIP on 14, B.ZIP on 15, SUB on 16.
  EXPECT_EQ(RowText(keys.snapshots.back(), 16, 6, 26), " SUB            <DIR>");
}

TEST_F(PickFileTest, SortedByNameAtTheStart) {
  // "." comes before "0" in character order, so even a name that starts with a digit stays behind
  // "..".
  files.AddFile("C:\\DATA\\0FIRST.ZIP", 1);
  keys.Codes({KeyRight, KeyEnter});  // ".." first, then 0FIRST.ZIP
  EXPECT_EQ(Pick(), "C:\\DATA\\0FIRST.ZIP");
}

TEST_F(PickFileTest, MaskWithADirectory) {
  keys.Codes({KeyRight, KeyEnter});
  EXPECT_EQ(Pick("C:\\DATA\\SUB\\S1.*"), "C:\\DATA\\SUB\\S1.ZIP");
  EXPECT_EQ(files.search_paths.back(), "C:\\DATA\\SUB\\S1.*");
}

TEST_F(PickFileTest, AMaskIsUsedWholeUpTo255Characters) {
  // 100 characters: once cut at 80 to SUB\ and twelve X's; now the whole
  // directory part, which does not exist, and the pattern after it.
  std::string mask = "C:\\DATA\\SUB\\" + std::string(68, 'X') + "\\" + std::string(19, 'Y');
  ASSERT_EQ(mask.size(), 100u);
  keys.Code(KeyEsc);  // at the no-files prompt
  EXPECT_EQ(Pick(mask), "");
  EXPECT_EQ(code, PickCode::NothingTyped);
  // The first 81 characters are the directory with its backslash; the pattern of 19 Y's is cut to
  // 12, the length of an 8.3 name.
  EXPECT_EQ(files.search_paths.back(), mask.substr(0, 81) + std::string(12, 'Y'));
  // 312 characters are used as their first 255: SUB\ and twelve Y's.
  mask = "C:\\DATA\\SUB\\" + std::string(300, 'Y');
  keys.Code(KeyEsc);
  EXPECT_EQ(Pick(mask), "");
  EXPECT_EQ(code, PickCode::Cancelled);  // SUB's ".." is listed
  EXPECT_EQ(files.search_paths.back(), "C:\\DATA\\SUB\\" + std::string(12, 'Y'));
}

// The defaults table: some colours by the kind of display, the rest alike.
TEST(PickerSettings, TheDefaultsTable) {
  EXPECT_EQ(PickerDefaults(true).FrameFg, 7);
  EXPECT_EQ(PickerDefaults(false).FrameFg, 15);
  EXPECT_EQ(PickerDefaults(false).PickerAttrs, 0x31);
  EXPECT_EQ(PickerDefaults(false).ZoomBottom, 25);
}

TEST(PickerStartUp, ResetsTheSettingsAndRaisesTheColumnThreshold) {
  FakeVideoAdapter adapter;
  ScriptedInput keys;
  ManualClock clock;
  KeyboardInput input(keys, keys, clock);
  input.MouseColThreshold = 1;
  PickerSettings settings = PickerDefaults(true);
  // A value unlike the default, so that the 0 expected below proves the reset.
  settings.PickerLeft = 5;
  PickerStartUp(settings, true, input);
  EXPECT_EQ(input.MouseColThreshold, 3);
  EXPECT_EQ(settings.PickerLeft, 0);
  EXPECT_EQ(settings.FrameFg, 7);
  EXPECT_EQ(settings.BarBg, 3);
  // The second call starts from what the first one left, so the colours must be written anew:
  // FrameFg goes from 7 to 15 and BarBg from 3 to 7.
  PickerStartUp(settings, false, input);
  EXPECT_EQ(settings.FrameFg, 15);
  EXPECT_EQ(settings.FrameBg, 0);
  EXPECT_EQ(settings.KeyFg, 15);
  EXPECT_EQ(settings.DirFg, 7);
  EXPECT_EQ(settings.BarBg, 7);
}

}  // namespace
}  // namespace quento::testing
