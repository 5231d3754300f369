/*
 * Checks the sort of the picker's entry list by building small lists, sorting them and reading the
 * result back from the head. The fixture's Add appends entries and numbers them in Seq; a test
 * then sets state.SortKey, calls SortEntries and compares names, sequence numbers or node
 * addresses. An observer passed to SortEntries logs its exchanges, so that the algorithm can be
 * held against a reference written over a plain array. The last test goes through SortAndShow and
 * reads the drawn page.
 */
#include "picker/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "tests/picker/picker_fixture.h"

namespace quento::testing {
namespace {

using Exchange = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// Positions count from 0 at the head, so the log compares directly with that of
// ReferenceExchanges.
class RecordingObserver : public SortObserver {
 public:
  void Exchanged(std::int32_t first, std::int32_t second, std::int32_t gap) override {
    exchanges.emplace_back(first, second, gap);
  }
  std::vector<Exchange> exchanges;
};

// The gap-halving exchange sort written out over an array, recording its
// exchanges: each gap is repeated until a pass exchanges nothing.
std::vector<Exchange> ReferenceExchanges(std::vector<int> keys) {
  std::vector<Exchange> exchanges;
  const auto n = static_cast<std::int32_t>(keys.size());
  std::int32_t gap = n / 2;
  if (n == 0) return exchanges;
  for (;;) {
    bool exchanged = false;
    for (std::int32_t i = 0; i + gap < n; ++i) {
      // Strictly greater: if equal keys were exchanged too, a pass over duplicates would never
      // come out clean and the loop would not end.
      if (keys[i] > keys[i + gap]) {
        std::swap(keys[i], keys[i + gap]);
        exchanges.emplace_back(i, i + gap, gap);
        exchanged = true;
      }
    }
    // The gap shrinks only after a clean pass. Keys 3, 1, 2 start at gap 1: the first pass records
    // (0,1,1) and (1,2,1), the second nothing, and the gap drops to 0.
    if (!exchanged) {
      gap /= 2;
      if (gap == 0) break;
    }
  }
  return exchanges;
}

class SortingTest : public PickerTest {
 protected:
  std::vector<std::int16_t> Seqs() {
    std::vector<std::int16_t> seqs;
    for (const PickerEntry* e = state.ListHead.get(); e; e = e->Next.get())
      seqs.push_back(e->Seq);
    return seqs;
  }
};

TEST_F(SortingTest, EachKey) {
  Add("README", "TXT", 300, 0x20, DosDateTime::FromCalendar(1994, 1, 1, 0, 0, 0));
  Add("..", "", 0, 0x10, DosDateTime::FromCalendar(1990, 5, 5, 5, 5, 0));
  Add("README", "DOC", 100, 0x20, DosDateTime::FromCalendar(1993, 12, 31, 23, 59, 0));
  // A DOS date counts years from 1980 in its top seven bits: 2050 gives 70 << 9 = 35840, which a
  // signed 16-bit comparison would take as negative and put first.
  Add("ZETA", "ZIP", 5, 0x20, DosDateTime::FromCalendar(2050, 1, 1, 0, 0, 0));
  // Above 2147483647, so key 4 must compare sizes as unsigned to place this entry last.
  Add("ALPHA", "ZIP", 3000000000u, 0x20, DosDateTime::FromCalendar(1980, 1, 1, 0, 0, 0));
  Add("NOEXT", "", 7, 0x20, DosDateTime::FromCalendar(1999, 6, 6, 6, 6, 0));
  struct Case {
    std::uint8_t key;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {2, {"..", "ALPHA.ZIP", "NOEXT", "README.DOC", "README.TXT", "ZETA.ZIP"}},
      {3, {"..", "NOEXT", "README.DOC", "README.TXT", "ALPHA.ZIP", "ZETA.ZIP"}},
      {4, {"..", "ZETA.ZIP", "NOEXT", "README.DOC", "README.TXT", "ALPHA.ZIP"}},
      {5, {"ALPHA.ZIP", "..", "README.DOC", "README.TXT", "NOEXT", "ZETA.ZIP"}},
      {1, {"README.TXT", "..", "README.DOC", "ZETA.ZIP", "ALPHA.ZIP", "NOEXT"}},
  };
  // The list is not rebuilt between cases: each sort starts from the previous order, and key 1,
  // run last, has to bring back the order of the Add calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    state.SortKey = c.key;
    SortEntries(state);
    EXPECT_EQ(Names(), c.names);
  }
}

// Sorting exchanges what the nodes hold, not the nodes, so the addresses along the list and
// ListTail stay as they were.
TEST_F(SortingTest, LinksNeverChange) {
  AddNumbered(7);
  std::vector<PickerEntry*> nodes;
  for (PickerEntry* e = state.ListHead.get(); e; e = e->Next.get())
    nodes.push_back(e);
  state.SortKey = 4;
  state.ForwardOrder = true;
  // Sizes descending along the list first.
  int size = 7;
  for (PickerEntry* e : nodes)
    e->Size = static_cast<std::uint32_t>(size--);
  SortEntries(state);
  std::vector<PickerEntry*> after;
  for (PickerEntry* e = state.ListHead.get(); e; e = e->Next.get())
    after.push_back(e);
  EXPECT_EQ(after, nodes);
  EXPECT_EQ(state.ListTail, nodes.back());
  EXPECT_EQ(Names().front(), "F7.ZIP");
}

TEST_F(SortingTest, UnknownKeyMovesNothing) {
  // Ordering by name would swap these two, so an unchanged list shows that key 9 did not fall back
  // to it.
  Add("B", "", 1);
  Add("A", "", 2);
  state.SortKey = 9;
  SortEntries(state);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(SortingTest, OneEntryAndNone) {
  RecordingObserver observer;
  state.SortKey = 2;
  SortEntries(state, &observer);  // empty: nothing compared
  EXPECT_TRUE(observer.exchanges.empty());
  Add("ONLY", "ZIP");
  SortEntries(state, &observer);
  EXPECT_TRUE(observer.exchanges.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"ONLY.ZIP"}));
}

TEST_F(SortingTest, EqualKeysAreNeverExchanged) {
  // Names, extensions and sizes are all alike, so Seq is what would reveal a move.
  for (int i = 0; i < 6; ++i)
    Add("SAME", "ZIP", 10);
  RecordingObserver observer;
  state.SortKey = 2;
  SortEntries(state, &observer);
  EXPECT_TRUE(observer.exchanges.empty());
  EXPECT_EQ(Seqs(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6}));
}

// The exchanges follow the gap sequence n/2, n/4, ..., 1, each gap repeated
// until a pass exchanges nothing, and compare only nodes gap positions apart.
TEST_F(SortingTest, ExchangesFollowTheGapSequence) {
  std::mt19937 random(7);
  for (int n : {2, 3, 10, 33, 100}) {
    SCOPED_TRACE(n);
    PickerState fresh;
    std::swap(state.ListHead, fresh.ListHead);  // fresh releases the old list
    // Both would otherwise still point into the old list, which dies with fresh at the end of this
    // pass.
    state.ListTail = state.ListAppend = nullptr;
    state.EntryCount = 0;
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i) {
      sizes.push_back(static_cast<int>(random() % 50));
      Add("F", "", static_cast<std::uint32_t>(sizes.back()));
    }
    RecordingObserver observer;
    // The reference compares sizes alone; with every entry named F, names and extensions cannot
    // decide between equal sizes and make the logs differ.
    state.SortKey = 4;
    SortEntries(state, &observer);
    EXPECT_EQ(observer.exchanges, ReferenceExchanges(sizes));
    std::sort(sizes.begin(), sizes.end());
    std::vector<int> sorted;
    for (const PickerEntry* e = state.ListHead.get(); e; e = e->Next.get()) {
      sorted.push_back(static_cast<int>(e->Size));
    }
    EXPECT_EQ(sorted, sizes);
  }
}

TEST_F(SortingTest, SortAndShowShowsTheFirstPageSorted) {
  state.WindowLeft = 5;
  state.WindowRight = 76;
  state.ListTop = 12;
  state.PageRows = 10;
  state.WindowBottom = 23;
  state.Columns = 5;
  Add("C", "ZIP");
  Add("A", "ZIP");
  Add("B", "ZIP");
  state.FirstShown = 1;
  // Starts on the last entry so that the return to the first one is visible below.
  state.CurrentIndex = 3;
  state.SortKey = 2;
  SortAndShow(services, state);
  EXPECT_EQ(state.CurrentIndex, 1);
  EXPECT_EQ(state.LastShown, 3);
  const std::string gap(8, ' ');
  // The inside of the window, columns 6 to 75, is 70 wide; five columns make cells of 14, here a
  // 6-character name and 8 blanks.
  EXPECT_EQ(Row(13, 6, 47), " A.ZIP" + gap + " B.ZIP" + gap + " C.ZIP" + gap);
  EXPECT_EQ(Attr(6, 13), MakeAttr(settings.BarFg, settings.BarBg));
  EXPECT_EQ(Row(14, 6, 75), std::string(70, ' '));  // the list area was cleared
}

}  // namespace
}  // namespace quento::testing
