#include "picker/browse_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "picker/browse_window.h"
#include "picker/detail/screen_copy.h"
#include "picker/directory_reading.h"
#include "picker/name_prompts.h"
#include "picker/page_view.h"
#include "screen/key_codes.h"
#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

class BrowseLoopTest : public PickerTest {
 protected:
  BrowseLoopTest() {
    ResetEditSettings(edit_settings);
    keys.page = &adapter.page;
    state.CurrentDir = "C:\\ZIPS\\";
    state.SearchMask = "*.zip";
    state.StartDir = "C:\\DATA";
    state.Columns = 5;
    state.SortKey = 1;
  }
  ~BrowseLoopTest() override { detail::ReleaseScreenCopy(services, state.SavedScreen); }

  // The window over the entries already added, as PickFile shows it.
  void Show() {
    detail::ReleaseScreenCopy(services, state.SavedScreen);
    (void)detail::TakeScreenCopy(services, state.SavedScreen);
    ComputeLayout(services, state);
    state.NormalBottom = state.WindowBottom;
    DrawWindowFrame(services, state);
    DrawHeader(services, state);
    GoFirstPage(services, state);
  }
  // The window over a directory of the file system.
  void Load(std::string_view dir) {
    detail::ReleaseScreenCopy(services, state.SavedScreen);
    (void)detail::TakeScreenCopy(services, state.SavedScreen);
    state.CurrentDir = dir;
    ComputeLayout(services, state);
    state.NormalBottom = state.WindowBottom;
    ReloadList(services, state);
  }
  void StartAt(std::int32_t index) {
    state.CurrentIndex = index;
    DrawPage(services, state);
  }
  // Runs the loop over the codes, then Esc (which leaves the page as it is);
  // the result code's number.
  int Run(std::initializer_list<KeyCode> codes = {}, bool then_escape = true) {
    keys.Codes(codes);
    if (then_escape) keys.Code(KeyEsc);
    const PickCode code = BrowseLoop(services, state);
    EXPECT_TRUE(keys.events.empty()) << keys.events.size() << " events were not read";
    return static_cast<int>(code);
  }
  void ExpectPage(std::int32_t first, std::int32_t last, std::int32_t current) {
    EXPECT_EQ(state.FirstShown, first);
    EXPECT_EQ(state.LastShown, last);
    EXPECT_EQ(state.CurrentIndex, current);
  }
  // The bar stands on the entry of this index (its cells in the bar colours).
  void ExpectBarOn(std::int32_t n) {
    EXPECT_EQ(Attr(ColumnOfEntry(state, n) + 1, RowOfEntry(state, n)),
              MakeAttr(settings.BarFg, settings.BarBg));
  }
};

TEST_F(BrowseLoopTest, MovementsOverTwelveEntries) {
  struct Case {
    std::int32_t from;
    KeyCode key;
    std::int32_t to;
  };
  const Case cases[] = {
      {7, KeyDown, 12},     {8, KeyDown, 8},     {9, KeyDown, 9},     {10, KeyDown, 10},
      {10, KeyRight, 11},   {11, KeyEnd, 12},    {12, KeyEnd, 12},    {3, KeyEnd, 5},
      {3, KeyHome, 1},      {1, KeyLeft, 1},     {12, KeyRight, 12},  {6, KeyLeft, 5},
      {6, KeyUp, 1},        {3, KeyUp, 3},       {7, MouseRight, 8},  {10, MouseRight, 10},
      {12, MouseRight, 12}, {6, MouseLeft, 6},   {7, MouseLeft, 6},   {7, MouseDown, 12},
      {7, MouseUp, 2},      {3, KeyCtrlHome, 1}, {3, KeyCtrlEnd, 12}, {3, KeyPgUp, 1},
      {3, KeyPgDn, 12},     {9, KeyPgDn, 12},    {12, KeyPgDn, 12},   {1, KeyPgUp, 1},
  };
  AddNumbered(12);
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " key " << int{c.key});
    StartAt(c.from);
    EXPECT_EQ(Run({c.key}), 1);
    ExpectPage(1, 12, c.to);
    ExpectBarOn(c.to);
    if (c.to != c.from) {
      EXPECT_EQ(Attr(ColumnOfEntry(state, c.from) + 1, RowOfEntry(state, c.from)),
                MakeAttr(settings.FileFg, settings.ListBg));
    }
  }
}

TEST_F(BrowseLoopTest, TheMouseMovesTheBarAndItsButtonsChooseAndCancel) {
  AddNumbered(12);
  Show();
  keys.Mouse(39, 15);  // three rows down
  keys.Mouse(44, 12);  // five columns right
  keys.Mouse(39, 11);  // one row up
  keys.Mouse(36, 12);  // three columns left
  keys.Mouse(39, 12, 2);
  PickCode code = BrowseLoop(services, state);
  EXPECT_EQ(code, PickCode::Cancelled);
  EXPECT_EQ(state.CurrentIndex, 1);  // 6, 7, 2, 1
  EXPECT_EQ(keys.snapshots.size(), 5u);
  EXPECT_EQ(state.ResultPath, "");

  keys.Mouse(44, 12);
  keys.Mouse(39, 12, 1);
  code = BrowseLoop(services, state);
  EXPECT_EQ(code, PickCode::Chosen);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\F2.ZIP");
}

TEST_F(BrowseLoopTest, PagesOfFiftyEntries) {
  settings.PickerRows = 8;  // 40 entries a page
  AddNumbered(50);
  Show();
  Run({KeyCtrlEnd});
  ExpectPage(11, 50, 50);
  EXPECT_EQ(Row(13, 6, 14), " F11.ZIP ");
  EXPECT_EQ(Row(20, 62, 69), " F50.ZIP");
  ExpectBarOn(50);

  GoFirstPage(services, state);
  StartAt(30);
  Run({KeyPgUp});
  ExpectPage(1, 40, 1);

  Run({KeyPgDn});
  ExpectPage(11, 50, 41);
  Run({KeyPgDn});  // the last page is shown: the last entry
  ExpectPage(11, 50, 50);

  GoFirstPage(services, state);
  StartAt(36);
  Run({KeyDown});  // one row further, not a page
  ExpectPage(6, 45, 41);
  EXPECT_EQ(Row(13, 6, 13), " F6.ZIP ");
  StartAt(6);
  Run({KeyUp});
  ExpectPage(1, 40, 1);
}

TEST_F(BrowseLoopTest, PagesOfFiftyTwoEntries) {
  settings.PickerRows = 8;
  AddNumbered(52);
  Show();
  Run({KeyCtrlEnd});
  ExpectPage(16, 52, 52);
  EXPECT_EQ(Row(20, 6, 33), " F51.ZIP       F52.ZIP      ");
  EXPECT_EQ(Row(20, 34, 75), std::string(42, ' '));
  Run({KeyCtrlHome});
  ExpectPage(1, 40, 1);
  Run({KeyPgDn});
  ExpectPage(16, 52, 41);
  Run({KeyRight, KeyRight, KeyHome});
  ExpectPage(16, 52, 41);
  Run({KeyEnd});
  ExpectPage(16, 52, 45);
}

TEST_F(BrowseLoopTest, TheOneColumnView) {
  state.DetailView = true;
  state.Columns = 1;
  AddNumbered(20);
  Show();
  Run({KeyEnd});
  ExpectPage(11, 20, 20);
  Run({KeyHome});
  ExpectPage(1, 10, 1);
  Run({KeyEnd, KeyHome, KeyHome});
  ExpectPage(1, 10, 1);
  StartAt(10);
  Run({KeyDown});
  ExpectPage(2, 11, 11);
  Run({MouseRight, MouseLeft});  // no row to move within
  ExpectPage(2, 11, 11);
  Run({KeyHome});  // not on the first page: the first page
  ExpectPage(1, 10, 1);
  StartAt(5);
  Run({KeyEnd});  // the last entry is not on the page
  ExpectPage(11, 20, 20);
}

TEST_F(BrowseLoopTest, AListOfOneEntry) {
  AddNumbered(1);
  Show();
  Run({KeyDown, KeyUp, KeyLeft, KeyRight, KeyHome, KeyEnd, KeyPgUp, KeyPgDn, KeyCtrlHome,
       KeyCtrlEnd, MouseDown, MouseUp, MouseLeft, MouseRight});
  ExpectPage(1, 1, 1);
  EXPECT_EQ(Run({KeyEnter}, false), 0);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\F1.ZIP");
}

TEST_F(BrowseLoopTest, TheViewToggleKeepsTheBarsEntry) {
  settings.AllowToggle = 1;
  settings.PickerRows = 8;
  AddNumbered(52);
  Show();
  Run({KeyPgDn, KeyRight, KeyRight, KeyRight, KeyRight});
  ExpectPage(16, 52, 45);
  Run({KeySpace});
  EXPECT_TRUE(state.DetailView);
  EXPECT_EQ(state.Columns, 1);
  EXPECT_EQ(state.WindowRight, 59);
  ExpectPage(41, 48, 45);
  EXPECT_EQ(Plain(Row(13, 60, 80)), std::string(21, '.'));  // the screen from before
  Run({KeySpace});
  EXPECT_FALSE(state.DetailView);
  EXPECT_EQ(state.WindowRight, 76);
  ExpectPage(16, 52, 45);  // the last page starts on a row
  ExpectBarOn(45);
  Run({KeyDown});  // the row moves stay on the page
  ExpectPage(16, 52, 50);
  settings.AllowToggle = 0;
  Run({KeySpace});
  EXPECT_FALSE(state.DetailView);
}

TEST_F(BrowseLoopTest, ZoomStretchesTheWindowAndBack) {
  settings.AllowZoom = 1;
  AddNumbered(70);
  Show();
  Run({KeyAltZ});
  EXPECT_TRUE(state.Zoomed);
  EXPECT_EQ(state.WindowBottom, 25);
  EXPECT_EQ(state.PageRows, 12);
  ExpectPage(1, 60, 1);
  Run({KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown,
       KeyDown});
  ExpectPage(1, 60, 56);
  Run({KeyAltZ});
  EXPECT_FALSE(state.Zoomed);
  EXPECT_EQ(state.WindowBottom, 23);
  EXPECT_EQ(state.PageRows, 10);
  ExpectPage(1, 50, 50);  // lowered to the last entry shown
  EXPECT_EQ(Plain(Row(24)), std::string(80, '.'));
  EXPECT_EQ(Plain(Row(25)), std::string(80, '.'));

  for (const int bottom : {23, 26}) {  // not below the window, or below the screen
    settings.ZoomBottom = static_cast<std::uint8_t>(bottom);
    Run({KeyAltZ});
    EXPECT_FALSE(state.Zoomed);
  }
  settings.ZoomBottom = 25;
  settings.AllowZoom = 0;
  Run({KeyAltZ});
  EXPECT_FALSE(state.Zoomed);
}

TEST_F(BrowseLoopTest, ReverseOrderAndSortKeys) {
  settings.AllowSort = 1;
  Add("B", "ZIP", 30);
  Add("C", "ARC", 10);
  Add("A", "TXT", 20);
  Show();
  Run({KeyAltO});
  EXPECT_FALSE(state.ForwardOrder);
  EXPECT_EQ(Row(13, 7, 11), "A.TXT");
  Run({KeyAltO, KeyAltN});
  EXPECT_EQ(state.SortKey, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.TXT", "B.ZIP", "C.ARC"}));
  StartAt(2);
  Run({KeyAltN});  // the current key: nothing
  EXPECT_EQ(state.CurrentIndex, 2);
  struct Case {
    KeyCode key;
    std::uint8_t sort_key;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {KeyAltE, 3, {"C.ARC", "A.TXT", "B.ZIP"}},
      {KeyAltS, 4, {"C.ARC", "A.TXT", "B.ZIP"}},
      {KeyAltT, 5, {"C.ARC", "A.TXT", "B.ZIP"}},  // equal times: no exchange
      {KeyAltD, 1, {"B.ZIP", "C.ARC", "A.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sort_key));
    Run({c.key});
    EXPECT_EQ(state.SortKey, c.sort_key);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(state.CurrentIndex, 1);
  }
  settings.AllowSort = 0;
  Run({KeyAltN, KeyAltO});
  EXPECT_EQ(state.SortKey, 1);
  EXPECT_TRUE(state.ForwardOrder);
}

class DirectoryMovesTest : public BrowseLoopTest {
 protected:
  DirectoryMovesTest() {
    files.AddFile("C:\\TOP.ZIP", 1);
    files.AddDirectory("C:\\ZIPS\\OLD");
    files.AddFile("C:\\ZIPS\\A.ZIP", 10);
    files.AddFile("C:\\ZIPS\\OLD\\B.ZIP", 20);
  }
};

TEST_F(DirectoryMovesTest, AltBGoesUpButNotFromARoot) {
  Load("C:\\");
  const int searches = files.find_first_calls;
  Run({KeyAltB});
  EXPECT_EQ(state.CurrentDir, "C:\\");
  EXPECT_EQ(files.find_first_calls, searches);
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  Run({KeyAltB});
  EXPECT_EQ(state.CurrentDir, "C:\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"ZIPS", "TOP.ZIP"}));
  settings.AllowDirChange = 0;
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  Run({KeyAltB});
  EXPECT_EQ(state.CurrentDir, "C:\\ZIPS\\");
}

TEST_F(DirectoryMovesTest, EnterOnDirectoriesAndFiles) {
  Load("C:\\ZIPS\\OLD\\");
  Run({KeyEnter});  // ".."
  EXPECT_EQ(state.CurrentDir, "C:\\ZIPS\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "OLD", "A.ZIP"}));
  Run({KeyRight, KeyEnter});  // "OLD"
  EXPECT_EQ(state.CurrentDir, "C:\\ZIPS\\OLD\\");
  EXPECT_EQ(Row(10, 7, 23), "C:\\ZIPS\\OLD\\*.zip");
  EXPECT_EQ(Run({KeyRight, KeyEnter}, false), 0);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\OLD\\B.ZIP");
}

TEST_F(DirectoryMovesTest, ReturnDirectoriesEndsWithTheDirectory) {
  settings.ReturnDirectories = 1;
  Load("C:\\ZIPS\\");
  EXPECT_EQ(Run({KeyRight, KeyEnter}, false), 0);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\OLD");
  FreeEntries(services, state);
  Load("C:\\ZIPS\\");
  EXPECT_EQ(Run({KeyEnter}, false), 0);  // ".." of a first-level directory: the root
  EXPECT_EQ(state.ResultPath, "C:");
}

// Paths are texts of 80 characters: a choice whose path would be cut (and so
// name another file or directory) is refused with the tone.
TEST_F(DirectoryMovesTest, APathThatWouldNotFitIsRefused) {
  const std::string deep = "C:\\" + std::string(246, 'D') + "\\";  // 250 characters
  files.AddDirectory(deep + "SUBDIR");                             // 250 + 7 with its backslash
  files.AddFile(deep + "A.ZIP", 1);                                // 255: fits
  files.AddFile(deep + "ABCDEFGH.ZIP", 1);                         // 262: does not
  state.SearchMask = "*.*";
  Load(deep);
  ASSERT_EQ(Names(), (std::vector<std::string>{"..", "SUBDIR", "A.ZIP", "ABCDEFGH.ZIP"}));
  Run({KeyRight, KeyEnter, KeyRight, KeyRight, KeyEnter});
  EXPECT_EQ(state.CurrentDir, deep);
  EXPECT_EQ(speaker.tones, (std::vector<RecordedTone>{{800, 200}, {800, 200}}));
  EXPECT_EQ(state.ResultPath, "");
  EXPECT_EQ(Run({KeyLeft, KeyEnter}, false), 0);
  EXPECT_EQ(state.ResultPath, deep + "A.ZIP");
  EXPECT_EQ(state.ResultPath.size(), 255u);
}

TEST_F(BrowseLoopTest, EscapeWithAndWithoutAllowEscape) {
  AddNumbered(3);
  Show();
  settings.AllowEscape = 0;
  keys.Code(KeyEsc);
  keys.Mouse(39, 12, 2);
  keys.Code(KeyRight);
  keys.Code(KeyEnter);
  EXPECT_EQ(BrowseLoop(services, state), PickCode::Chosen);
  EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\F2.ZIP");
  settings.AllowEscape = 1;
  state.ResultPath = "old";
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(state.ResultPath, "");
}

// A typed letter that shares its code with an extended key is a letter too:
// ö (94h) is not Alt-T (sort by time), á (A0h) not Alt-D, ÿ (98h) not Alt-O,
// C8h not Up. The same codes from extended keys still act.
TEST_F(BrowseLoopTest, TypedCharactersWithExtendedKeyCodesAreLetters) {
  settings.AllowSort = 1;
  for (const int code : {0x94, 0xA0, 0x98, 0xC8}) {
    SCOPED_TRACE(code);
    FreeEntries(services, state);
    state.EntryCount = 0;
    AddNumbered(12);
    Show();
    StartAt(7);
    const std::uint8_t sort_key = state.SortKey;
    keys.Plain(static_cast<std::uint8_t>(code));
    keys.Code(KeyEnter);  // accepts the box
    EXPECT_EQ(Run({}, false), 0);
    EXPECT_EQ(state.CurrentIndex, 7);
    EXPECT_EQ(state.SortKey, sort_key);
    EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\" + std::string(1, static_cast<char>(code)));
  }
  FreeEntries(services, state);
  state.EntryCount = 0;
  AddNumbered(12);
  Show();
  StartAt(7);
  Run({KeyUp});
  EXPECT_EQ(state.CurrentIndex, 2);
  Run({KeyAltT});
  EXPECT_EQ(state.SortKey, 5);
}

// A character typed with the code of a mouse action (ä is 84h, the right
// button's code; â 83h, the mouse moved right) is a letter: it opens the
// name box holding it and moves nothing. The mouse's own codes still act.
TEST_F(BrowseLoopTest, TypedCharactersWithMouseCodesAreLetters) {
  for (std::uint8_t code = 0x80; code <= 0x85; ++code) {
    SCOPED_TRACE(int{code});
    FreeEntries(services, state);
    AddNumbered(12);
    Show();
    StartAt(7);
    keys.Plain(code);
    keys.Code(KeyEnter);  // accepts the box
    EXPECT_EQ(Run({}, false), 0);
    EXPECT_EQ(state.CurrentIndex, 7);
    EXPECT_EQ(state.ResultPath, "C:\\ZIPS\\" + std::string(1, static_cast<char>(code)));
  }
  // With typed names off such a character does nothing at all.
  settings.AllowTypedName = 0;
  StartAt(7);
  keys.Plain(0x84);
  keys.Plain(0x83);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(state.CurrentIndex, 7);
  EXPECT_EQ(state.ResultPath, "");
  // From the mouse: right moves the bar, the right button cancels.
  settings.AllowTypedName = 1;
  keys.Code(MouseRight);
  keys.Code(MouseRightButton);
  EXPECT_EQ(Run({}, false), 1);
  EXPECT_EQ(state.CurrentIndex, 8);
}

TEST_F(BrowseLoopTest, HelpBoxShowsTheDirectoryKeysAndAnyKeyClosesIt) {
  AddNumbered(3);
  Show();
  const TextPage before = adapter.page;
  Run({KeyF1, KeyRight});  // the key that closes the box does nothing else
  ASSERT_EQ(keys.snapshots.size(), 3u);
  const TextPage& shown = keys.snapshots[1];
  EXPECT_EQ(Plain(RowText(shown, 8, 5, 76)),
            "+" + std::string(28, '-') + " Press any key " + std::string(27, '-') + "+");
  EXPECT_EQ(RowText(shown, 9, 23, 27), "Alt-C");
  EXPECT_EQ(RowText(shown, 9, 31, 59), "change to new drive/directory");
  EXPECT_EQ(RowText(shown, 10, 23, 27), "Alt-B");
  EXPECT_EQ(RowText(shown, 10, 31, 56), "backup to parent directory");
  EXPECT_EQ(CellAttr(shown, 23, 9), MakeAttr(14, 1));
  EXPECT_EQ(CellAttr(shown, 31, 9), MakeAttr(15, 1));
  EXPECT_EQ(CellAttr(shown, 34, 8), MakeAttr(14, 1));
  EXPECT_EQ(Plain(RowText(shown, 12, 5, 76)), "+" + std::string(70, '-') + "+");
  EXPECT_EQ(adapter.page.bytes, before.bytes);
  EXPECT_EQ(state.CurrentIndex, 1);

  settings.AllowDirChange = 0;
  keys.snapshots.clear();
  Run({KeyF1, KeyEnter});
  EXPECT_EQ(RowText(keys.snapshots[1], 9, 6, 75), std::string(70, ' '));
  EXPECT_EQ(state.CurrentIndex, 1);
}

TEST_F(BrowseLoopTest, HelpNeedsItsScreenCopy) {
  AddNumbered(3);
  Show();
  memory.budget = memory.in_use + 3999;
  Run({KeyF1, KeyRight});
  EXPECT_EQ(state.CurrentIndex, 2);  // F1 did nothing; Right moved
  settings.AllowHelp = 0;
  memory.budget = memory.in_use + 4000;
  Run({KeyF1, KeyRight});
  EXPECT_EQ(state.CurrentIndex, 3);
}

// Random key sequences over lists of every shape keep the page invariants:
// 1 <= FirstShown <= CurrentIndex <= LastShown <= EntryCount, FirstShown on
// the first entry of a row, LastShown the end of the page or of the list, and
// the bar drawn where the entry stands.
TEST_F(BrowseLoopTest, RandomKeysKeepThePageInvariants) {
  const KeyCode moves[] = {KeyDown,   KeyUp,      KeyRight,    KeyLeft,    KeyHome,   KeyEnd,
                           KeyPgUp,   KeyPgDn,    KeyCtrlHome, KeyCtrlEnd, MouseDown, MouseUp,
                           MouseLeft, MouseRight, KeySpace,    KeyAltZ,    KeyAltO};
  std::mt19937 random(2024);
  settings.AllowToggle = 1;
  settings.AllowZoom = 1;
  settings.AllowSort = 1;
  for (int round = 0; round < 150; ++round) {
    PickerState fresh;
    std::swap(state.ListHead, fresh.ListHead);
    state.ListTail = state.ListAppend = nullptr;
    state.EntryCount = state.DirCount = 0;
    state.DetailView = false;
    state.Zoomed = false;
    state.ForwardOrder = true;
    settings.PickerColumns = static_cast<std::uint8_t>(1 + random() % 5);
    settings.PickerRows = static_cast<std::uint8_t>(1 + random() % 12);
    settings.ZoomBottom = static_cast<std::uint8_t>(20 + random() % 6);
    state.Columns = settings.PickerColumns;
    AddNumbered(static_cast<int>(1 + random() % 130));
    Show();
    const auto check = [this, round] {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << state.EntryCount
                                        << " entries, " << state.Columns << " columns");
      const std::int32_t p = state.Columns * state.PageRows;
      ASSERT_GE(state.FirstShown, 1);
      ASSERT_LE(state.FirstShown, state.CurrentIndex);
      ASSERT_LE(state.CurrentIndex, state.LastShown);
      ASSERT_LE(state.LastShown, state.EntryCount);
      ASSERT_EQ((state.FirstShown - 1) % state.Columns, 0);
      ASSERT_EQ(state.LastShown, std::min(state.FirstShown + p - 1, state.EntryCount));
      ExpectBarOn(state.CurrentIndex);
    };
    keys.on_event = check;
    for (int i = 0; i < 60; ++i)
      keys.Code(moves[random() % std::size(moves)]);
    keys.Code(KeyEsc);
    (void)BrowseLoop(services, state);
    keys.on_event = nullptr;
    if (HasFatalFailure() || HasFailure()) break;
  }
}

}  // namespace
}  // namespace quento::testing
