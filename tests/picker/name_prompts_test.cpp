/*
 * Drives the browse loop with scripted keys through its three name boxes: the one a typed
 * character opens, the one for an empty list, and the one Alt-C opens for directory and mask. The
 * tests work below PickFile: Load puts a directory into the shared state, lays out the window and
 * reads the list, then Browse runs the loop until it ends. Outcomes are read from the state and
 * from the screen snapshots taken at each event. A test that loads more than once frees the
 * earlier entries before the next Load.
 */
#include "picker/name_prompts.h"

#include <gtest/gtest.h>

#include "picker/browse_loop.h"
#include "picker/browse_window.h"
#include "picker/detail/screen_copy.h"
#include "picker/directory_reading.h"
#include "screen/key_codes.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class NamePromptsTest : public PickerTest {
 protected:
  NamePromptsTest() {
    // In the tests that keep these settings, text typed into a filled field does not clear it, so
    // they send Alt-D first.
    ResetEditSettings(edit_settings);  // overwrite mode, no clearing on the first key
    keys.page = &adapter.page;
    state.StartDir = "C:\\DATA";
    state.SearchMask = "*.zip";
    state.Columns = 5;
    files.AddFile("C:\\ZIPS\\A.ZIP", 10);
    files.AddFile("C:\\ZIPS\\B.ZIP", 20);
    // The .ARC entries give the typed pattern "*.arc" something to find in the start directory and
    // in C:\OLD.
    files.AddFile("C:\\DATA\\P.ARC", 5);
    files.AddFile("C:\\OLD\\C.ZIP", 5);
    files.AddFile("C:\\OLD\\Q.ARC", 5);
    files.AddDirectory("D:\\");  // a root without entries
    files.SetCurrent('D', "D:\\");
    files.SetCurrent('A', "A:\\");
    files.AddFile("A:\\FLOPPY.ZIP", 1);
  }
  // The loop runs here without PickFile, so the screen copy held in the state has to be released
  // by the test.
  ~NamePromptsTest() override { detail::ReleaseScreenCopy(services, state.SavedScreen); }

  void Load(std::string_view dir) {
    state.CurrentDir = dir;
    // The order matters: NormalBottom is copied from the WindowBottom of the new layout, and the
    // list is read into a window already laid out.
    ComputeLayout(services, state);
    state.NormalBottom = state.WindowBottom;
    ReloadList(services, state);
  }
  // The loop over the script; the code it leaves.
  int Browse() {
    // As numbers: 0 is a chosen path, 1 is Esc in the list, 3 is a no-files box left without a
    // name.
    const PickCode code = BrowseLoop(services, state);
    EXPECT_TRUE(keys.events.empty()) << keys.events.size() << " events were not read";
    return static_cast<int>(code);
  }
};

TEST_F(NamePromptsTest, ATypedLetterOpensTheNameBox) {
  Load("C:\\ZIPS\\");
  const TextPage before = adapter.page;
  keys.Text("a");
  keys.Code(KeyEsc);  // cancels the box
  keys.Code(KeyEsc);  // ends the loop
  EXPECT_EQ(Browse(), 1);
  // One for each key: the list before "a", the open box, and the list again after the first Esc.
  ASSERT_EQ(keys.snapshots.size(), 3u);
  const TextPage& box = keys.snapshots[1];
  EXPECT_EQ(
      Plain(RowText(box, 8, 5, 59)),
      "+" + std::string(13, '=') + "  Enter filename (or Esc)  " + std::string(13, '=') + "+");
  // The letter shows as a capital at once, with fill characters after it. The literal is split
  // because an "A" right behind \xBA would be read as another hex digit.
  EXPECT_EQ(RowText(box, 9, 5, 8),
            "\xBA"
            "A\xFA\xFA");
  EXPECT_EQ(RowText(box, 9, 58, 59), "\xFA\xBA");
  EXPECT_EQ(Plain(RowText(box, 10, 5, 59)), "+" + std::string(53, '=') + "+");
  EXPECT_EQ(CellAttr(box, 20, 8), MakeAttr(14, 1));  // the caption in KeyFg
  EXPECT_EQ(CellAttr(box, 5, 8), MakeAttr(11, 1));
  EXPECT_EQ(CellAttr(box, 6, 9), MakeAttr(0, 7));    // the edit field
  EXPECT_EQ(keys.snapshots[2].bytes, before.bytes);  // the box gave the screen back
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  EXPECT_EQ(state.ResultPath, "");
}

TEST_F(NamePromptsTest, TheRightButtonCancelsTheBoxToo) {
  Load("C:\\ZIPS\\");
  keys.Text("q");
  // The button closes the box but not the loop: the next two keys move the bar and choose from the
  // list.
  keys.Mouse(39, 12, 2);
  keys.Code(KeyRight);
  keys.Code(KeyEnter);
  EXPECT_EQ(Browse(), 0);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\A.ZIP");  // after ".."
}

TEST_F(NamePromptsTest, TypedNamesAndMasks) {
  struct Case {
    std::string_view typed;
    std::int16_t code;
    std::string_view result, dir, mask;
  };
  // A name ends the loop with a path, to which no extension is added; a directory or a pattern
  // reads a new list. A directory alone searches with the picker's own "*.zip", while a typed
  // pattern is kept in capitals.
  const Case cases[] = {
      {"new", 0, "C:\\ZIPS\\NEW", "C:\\ZIPS\\", "*.zip"},
      {"new.zip", 0, "C:\\ZIPS\\NEW.ZIP", "C:\\ZIPS\\", "*.zip"},
      {"D:\\X\\NEW.ZIP", 0, "D:\\X\\NEW.ZIP", "C:\\ZIPS\\", "*.zip"},  // as typed
      {"*.arc", 1, "", "C:\\DATA\\", "*.ARC"},  // a pattern alone: the start directory
      {"c:\\old\\", 1, "", "C:\\OLD\\", "*.zip"},
      {"C:\\OLD\\*.ARC", 1, "", "C:\\OLD\\", "*.ARC"},
      {"a:", 1, "", "A:\\", "*.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FreeEntries(services, state);
    // A case such as "*.arc" leaves its pattern in the state, and the next case would load with
    // it.
    state.SearchMask = "*.zip";
    Load("C:\\ZIPS\\");
    keys.Text(c.typed);
    keys.Code(KeyEnter);
    if (c.code == 1) keys.Code(KeyEsc);  // a mask was applied: the loop goes on
    EXPECT_EQ(Browse(), c.code);
    // The state is shared by the cases, so an empty result also shows that the path of an earlier
    // one is gone: "*.arc" follows a case that left D:\X\NEW.ZIP.
    EXPECT_EQ(state.ResultPath, c.result);
    EXPECT_EQ(state.CurrentDir, c.dir);
    EXPECT_EQ(state.SearchMask, c.mask);
  }
}

// The character that opens the box is the edit's first key: with the
// driver's EditClearOnFirstKey the next key goes behind it (once "ch" gave
// "H"), and every other edit still clears on its first key.
TEST_F(NamePromptsTest, TheTypedCharacterIsTheFirstKeyOfTheEdit) {
  edit_settings = DriverEditSettings();
  struct Case {
    std::string_view typed, result;
  };
  const Case cases[] = {
      {"ch\r", "C:\\ZIPS\\CH"},
      {"zx\r", "C:\\ZIPS\\ZX"},
      {"n\r", "C:\\ZIPS\\N"},
      {"a.zip\r", "C:\\ZIPS\\A.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FreeEntries(services, state);
    Load("C:\\ZIPS\\");
    keys.Text(c.typed);
    EXPECT_EQ(Browse(), 0);
    EXPECT_EQ(state.ResultPath, c.result);
    // The setting is shared by the other edits, so it has to be on again once the box has closed.
    EXPECT_TRUE(edit_settings.EditClearOnFirstKey);
  }
  // Also where edits start at the field's first column.
  edit_settings.EditCursorAtStart = true;
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  keys.Text("ch\r");
  EXPECT_EQ(Browse(), 0);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\CH");
  EXPECT_TRUE(edit_settings.EditCursorAtStart);
  edit_settings.EditCursorAtStart = false;
  // A typed mask keeps its first character too, and is searched.
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  // A pattern alone is searched in StartDir, not in the listed directory, and the fixture's
  // C:\DATA holds no .ZIP.
  state.StartDir = "C:\\ZIPS";
  keys.Text("*.zip\r");
  keys.Codes({KeyRight, KeyEnter});  // "..", A.ZIP, B.ZIP
  EXPECT_EQ(Browse(), 0);
  EXPECT_EQ(files.search_paths.back(), "C:\\ZIPS\\*.ZIP");
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\A.ZIP");
  // Alt-C still replaces its text with the first key.
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  // This box opens already filled with directory and mask. The first "c" clears it, so MaskSpec
  // holds the typed text and no rest of the old mask.
  keys.Code(KeyAltC);
  keys.Text("c:\\zips\\\r");
  keys.Code(KeyEsc);
  EXPECT_EQ(Browse(), 1);
  EXPECT_EQ(state.MaskSpec, "C:\\ZIPS\\");
}

TEST_F(NamePromptsTest, ATypedNameWhosePathWouldNotFitIsRefused) {
  const std::string deep = "C:\\" + std::string(246, 'D') + "\\";  // 250 characters
  files.AddFile(deep + "A.ZIP", 1);
  state.SearchMask = "*.*";
  Load(deep);
  keys.Text("abcdef\r");  // 256 characters with the directory
  keys.Text("abcde\r");   // 255: taken
  EXPECT_EQ(Browse(), 0);
  // Two names were typed and one tone sounded: only the path of 256 characters was refused, and
  // the loop went on after it.
  EXPECT_EQ(speaker.tones.size(), 1u);
  EXPECT_EQ(state.ResultPath, deep + "ABCDE");

  FreeEntries(services, state);
  const std::string empty_deep = "D:\\" + std::string(246, 'E') + "\\";
  files.AddDirectory(empty_deep);
  Load(empty_deep);
  keys.Text("abcdef\r");  // refused: the no-files box opens again
  keys.Text("x\r");
  EXPECT_EQ(Browse(), 0);
  // The count runs on from the first half of the test: one tone there, one for the name refused
  // here.
  EXPECT_EQ(speaker.tones.size(), 2u);
  EXPECT_EQ(state.ResultPath, empty_deep + "X");
}

TEST_F(NamePromptsTest, NoTypedNamesWhenTheyAreOff) {
  settings.AllowTypedName = 0;
  Load("C:\\ZIPS\\");
  keys.Text("b");
  keys.Code(KeyEsc);
  EXPECT_EQ(Browse(), 1);
  // Both keys went to the list. Had "b" opened a box, the Esc would have closed only that box and
  // the loop would have asked for a third event.
  EXPECT_EQ(keys.snapshots.size(), 2u);
}

TEST_F(NamePromptsTest, AMaskThatFindsNothingLeadsToTheNoFilesBox) {
  // The pattern typed below has no directory and is therefore searched in StartDir, here a root
  // without entries, so that not even ".." is listed.
  state.StartDir = "D:\\";
  Load("C:\\ZIPS\\");
  keys.Text("*.xyz");
  keys.Code(KeyEnter);
  keys.Code(KeyEsc);
  EXPECT_EQ(Browse(), 3);
  EXPECT_EQ(state.ResultPath, "");
  ASSERT_EQ(keys.snapshots.size(), 7u);
  EXPECT_EQ(Plain(RowText(keys.snapshots[6], 8, 18, 47)), "  No files  - enter filename  ");
  EXPECT_EQ(state.CurrentDir, "D:\\");
}

TEST_F(NamePromptsTest, TheNoFilesBoxOpensAtOnce) {
  struct Case {
    std::string_view typed;
    bool right_button;
    std::int16_t code;
    std::string_view result, dir;
  };
  const Case cases[] = {
      {"", false, 3, "", "D:\\"},  // Esc
      {"", true, 3, "", "D:\\"},   // the right button
      {"\r", false, 3, "", "D:\\"},
      {"new.zip\r", false, 0, "D:\\NEW.ZIP", "D:\\"},
      {"*.*\r", false, 1, "", "C:\\DATA\\"},
      {"C:\\X\\NEW.ZIP\r", false, 0, "C:\\X\\NEW.ZIP", "D:\\"},
      {"a:\r", false, 1, "", "A:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FreeEntries(services, state);
    state.SearchMask = "*.zip";
    Load("D:\\");
    EXPECT_EQ(Row(13, 7, 19), NoFilesText);
    // Dropping the snapshots of earlier cases makes number 0 the first event of this one: the box
    // must be open before a key is read.
    keys.snapshots.clear();
    keys.Text(c.typed);
    if (c.typed.empty()) {
      if (c.right_button) {
        keys.Mouse(39, 12, 2);
      } else {
        keys.Code(KeyEsc);
      }
    }
    if (c.code == 1) keys.Code(KeyEsc);  // browsing the new list: end it
    EXPECT_EQ(Browse(), c.code);
    ASSERT_FALSE(keys.snapshots.empty());
    EXPECT_EQ(Plain(RowText(keys.snapshots[0], 8, 18, 47)), "  No files  - enter filename  ");
    EXPECT_EQ(state.ResultPath, c.result);
    EXPECT_EQ(state.CurrentDir, c.dir);
  }
}

TEST_F(NamePromptsTest, ChangeDirPromptEditsDirectoryAndMask) {
  Load("C:\\ZIPS\\");
  const int searches = files.find_first_calls;
  keys.Code(KeyAltC);
  keys.Code(KeyEsc);  // cancelled: nothing changes
  keys.Code(KeyEsc);
  EXPECT_EQ(Browse(), 1);
  // Cancelling reads no directory again; the count of searches is the one from before the box.
  EXPECT_EQ(files.find_first_calls, searches);
  const TextPage& box = keys.snapshots[1];
  EXPECT_EQ(Plain(RowText(box, 8, 5, 59)),
            "+" + std::string(16, '=') + "  Directory of Files  " + std::string(15, '=') + "+");
  // The field starts with the listed directory and the mask joined, shown in capitals although
  // SearchMask itself is "*.zip".
  EXPECT_EQ(RowText(box, 9, 6, 19), "C:\\ZIPS\\*.ZIP\xFA");

  // Alt-D empties the field. Otherwise a part of the old text could stay with the new, and the
  // mask below would not be the picker's own "*.zip" for a directory alone.
  keys.Codes({KeyAltC, KeyAltD});
  keys.Text("c:\\old\\\r");
  keys.Code(KeyEsc);
  Browse();
  EXPECT_EQ(state.CurrentDir, "C:\\OLD\\");
  EXPECT_EQ(state.SearchMask, "*.zip");
  EXPECT_TRUE(speaker.tones.empty());
}

TEST_F(NamePromptsTest, ChangeDirPromptUndoesAnEmptyResultWithATone) {
  Load("C:\\ZIPS\\");
  keys.Codes({KeyAltC, KeyAltD});
  // The directory does not exist, so the new list would have no entries at all.
  keys.Text("c:\\nowhere\\*.zip\r");
  keys.Code(KeyEsc);
  Browse();
  EXPECT_EQ(speaker.tones, (std::vector<RecordedTone>{{800, 200}}));
  EXPECT_EQ(state.CurrentDir, "C:\\ZIPS\\");
  EXPECT_EQ(state.SearchMask, "*.zip");
  // Directory, mask and list go back to what they were, but MaskSpec keeps the text that was
  // typed.
  EXPECT_EQ(state.MaskSpec, "C:\\NOWHERE\\*.ZIP");
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "A.ZIP", "B.ZIP"}));
}

TEST_F(NamePromptsTest, ChangeDirPromptStartsWithTheFirst53Characters) {
  const std::string dir = "C:\\" + std::string(46, 'L') + "\\";  // 50 characters
  files.AddFile(dir + "LONG.ZIP", 1);
  Load(dir);
  keys.Code(KeyAltC);
  keys.Code(KeyEnter);  // accepted unchanged
  keys.Code(KeyEsc);
  Browse();
  // The field has room for 53 characters: 50 of the directory and three of "*.ZIP". Accepting it
  // unchanged therefore searches for "*.Z".
  EXPECT_EQ(state.MaskSpec, dir + "*.Z");
  EXPECT_EQ(state.SearchMask, "*.Z");
}

TEST_F(NamePromptsTest, BoxesMoveToColumn11WhenTheWindowIsFarRight) {
  settings.PickerColumns = 2;
  // The column count is set in the state as well as in the settings, because PickFile is not there
  // to carry it over.
  state.Columns = 2;
  settings.PickerLeft = 30;
  Load("C:\\ZIPS\\");
  EXPECT_EQ(state.WindowLeft, 30);
  keys.Code(KeyAltC);
  keys.Code(KeyEsc);
  keys.Code(KeyEsc);
  Browse();
  // A box is 55 columns wide. From column 30 it would end at 84, beyond the 80 of the screen; from
  // 11 it ends at 65.
  EXPECT_EQ(Plain(RowText(keys.snapshots[1], 8, 11, 11)), "+");
  EXPECT_EQ(Plain(RowText(keys.snapshots[1], 8, 65, 65)), "+");
}

TEST_F(NamePromptsTest, BoxesNeedTheirScreenCopy) {
  Load("C:\\ZIPS\\");
  // One byte less than the copy of a 25-row screen needs, on top of what the loaded list already
  // holds.
  memory.budget = memory.in_use + 3999;
  const int searches = files.find_first_calls;
  keys.Code(KeyAltC);  // no box, no effect
  keys.Text("n");      // no box, nothing typed
  // With no box open, these two keys reach the list and choose the entry after "..".
  keys.Code(KeyRight);
  keys.Code(KeyEnter);
  EXPECT_EQ(Browse(), 0);
  EXPECT_EQ(files.find_first_calls, searches);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\A.ZIP");

  FreeEntries(services, state);
  // More room for the next Load only; the budget is tightened again before the loop starts.
  memory.budget = memory.in_use + 10000;
  Load("D:\\");
  memory.budget = memory.in_use + 3999;
  // No key is scripted: the loop must return by itself and not wait for one.
  EXPECT_EQ(Browse(), 3);  // the no-files box cannot open: nothing entered
}

}  // namespace
}  // namespace quento::testing
