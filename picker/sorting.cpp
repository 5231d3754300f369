/*
 * Sorts the picker's linked list by moving entry contents between nodes that keep their places.
 * SortAndShow paints a notice, runs SortEntries, then resets the page to the first entry and draws
 * it. SortEntries walks the list with two cursors, asks EntryAfter about each pair and calls
 * SwapEntries where the order is wrong.
 */
#include "picker/sorting.h"

#include <utility>

#include "picker/detail/narrow.h"
#include "picker/page_view.h"
#include "picker/picker_settings.h"
#include "screen/video.h"

namespace quento {

// Each comparison is strict, so equal entries are not exchanged; otherwise a pass over duplicates
// would exchange them forever and SortEntries would not end.
bool EntryAfter(const PickerState& state, const PickerEntry& a, const PickerEntry& b) {
  switch (state.SortKey) {
    case 1:
      return a.Seq > b.Seq;
    case 2:
      return a.Name == b.Name ? a.Ext.view() > b.Ext.view() : a.Name.view() > b.Name.view();
    case 3:
      return a.Ext == b.Ext ? a.Name.view() > b.Name.view() : a.Ext.view() > b.Ext.view();
    case 4:
      return a.Size > b.Size;
    case 5:
      return a.Time.packed() > b.Time.packed();
    default:
      return false;
  }
}

// The links stay put, so the cursors in SortEntries remain valid across an exchange.
void SwapEntries(PickerEntry& a, PickerEntry& b) {
  std::swap(a.Name, b.Name);
  std::swap(a.Ext, b.Ext);
  std::swap(a.Size, b.Size);
  std::swap(a.Time, b.Time);
  std::swap(a.Attr, b.Attr);
  std::swap(a.Seq, b.Seq);
}

void SortEntries(PickerState& state, SortObserver* observer) {
  if (!state.ListHead) return;
  // With 5 entries the gaps are 2, then 1. A single entry gives gap 0 and is compared once with
  // itself, which exchanges nothing and ends the loop.
  std::int32_t gap = state.EntryCount / 2;
  bool exchanged = false;
  do {
    exchanged = false;
    PickerEntry* p = state.ListHead.get();
    PickerEntry* q = p;
    for (std::int32_t i = 0; i < gap; ++i)
      q = q->Next.get();
    for (std::int32_t i = 1; i <= state.EntryCount - gap; ++i) {
      if (i > 1) {
        p = p->Next.get();
        q = q->Next.get();
      }
      if (EntryAfter(state, *p, *q)) {
        SwapEntries(*p, *q);
        exchanged = true;
        if (observer) observer->Exchanged(i - 1, i - 1 + gap, gap);
      }
    }
    // The gap shrinks only after a clean pass, so the last pass at gap 1 proves that all
    // neighbours are in order.
    if (!exchanged) gap /= 2;
  } while (gap != 0 || exchanged);
}

void SortAndShow(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  services.video.ClearArea(detail::Coord(state.WindowLeft + 1), detail::Coord(state.ListTop + 1),
                           detail::Coord(state.WindowRight - 1),
                           detail::Coord(state.WindowBottom - 1), settings.FileFg, settings.ListBg);
  services.video.WriteText(detail::Byte(state.WindowLeft + 2), detail::Byte(state.ListTop + 1),
                           MakeAttr(detail::Byte(settings.FileFg + 128), settings.ListBg),
                           "Sorting files");
  SortEntries(state);
  state.FirstShown = 1;
  state.CurrentIndex = 1;
  ComputeLastShown(state);
  DrawPage(services, state);
}

}  // namespace quento
