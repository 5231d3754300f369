/*
 * Turns a movement key into a new CurrentIndex and, where needed, new page bounds FirstShown and
 * LastShown. Entries count from 1 and run along the rows, so one row down is Columns further on. A
 * move inside the page redraws the old entry and then the bar, a step over the page's edge is
 * handed to the row scrolling, and a jump to another page draws the page anew. MoveForKey tests
 * whether there is anywhere to go before it calls a mover, and the movers rely on that.
 */
#include "picker/detail/bar_moves.h"

#include "picker/page_view.h"

namespace quento::detail {
namespace {

// Redraws the old entry, then the bar on entry i.
void MoveBarTo(PickerServices& services, PickerState& state, std::int32_t i) {
  // The old entry is drawn first, because CurrentIndex is the one record of where the bar stands.
  DrawEntry(services, state, state.CurrentIndex);
  state.CurrentIndex = i;
  DrawBar(services, state, i);
}

// Down by a row, or right by one; scrolls by one row past the page.
void StepForward(PickerServices& services, PickerState& state, std::int32_t step) {
  DrawEntry(services, state, state.CurrentIndex);
  state.CurrentIndex += step;
  // With LastShown 50 and 5 columns, a step down from 48 gives 53 and scrolls. ScrollDownRow is
  // entered with CurrentIndex already past the page, and no bar is drawn here afterwards.
  if (state.CurrentIndex > state.LastShown) {
    ScrollDownRow(services, state);
  } else {
    DrawBar(services, state, state.CurrentIndex);
  }
}

// Up by a row, or left by one; scrolls by one row before the page.
void StepBack(PickerServices& services, PickerState& state, std::int32_t step) {
  DrawEntry(services, state, state.CurrentIndex);
  state.CurrentIndex -= step;
  if (state.CurrentIndex < state.FirstShown) {
    ScrollUpRow(services, state);
  } else {
    DrawBar(services, state, state.CurrentIndex);
  }
}

void Home(PickerServices& services, PickerState& state) {
  if (state.Columns == 1) {
    if (state.FirstShown == 1) {
      MoveBarTo(services, state, 1);
    } else {
      GoFirstPage(services, state);
    }
  } else if (!AtRowStart(state)) {
    // Takes off the distance to the row's first entry: with 5 columns, 8 goes back by 7 % 5 = 2 to
    // 6.
    MoveBarTo(services, state, state.CurrentIndex - ((state.CurrentIndex - 1) % state.Columns));
  }
}

void End(PickerServices& services, PickerState& state) {
  if (state.Columns == 1) {
    if (state.EntryCount <= state.LastShown) {
      MoveBarTo(services, state, state.EntryCount);
    } else {
      GoLastPage(services, state);
    }
  } else if (!AtRowEnd(state)) {
    // With 5 columns, 8 gives 8 + 5 - 3 = 10. A multiple of 5 would give the end of the next row
    // (10 gives 15), so AtRowEnd has to be tested first. The limit after it serves a last row that
    // is not full.
    std::int32_t i = state.CurrentIndex + state.Columns - (state.CurrentIndex % state.Columns);
    if (i > state.LastShown) i = state.LastShown;
    MoveBarTo(services, state, i);
  }
}

void CtrlHome(PickerServices& services, PickerState& state) {
  if (state.FirstShown == 1) {
    MoveBarTo(services, state, 1);
  } else {
    GoFirstPage(services, state);
  }
}

void CtrlEnd(PickerServices& services, PickerState& state) {
  if (state.LastShown == state.EntryCount) {
    MoveBarTo(services, state, state.EntryCount);
    return;
  }
  // FirstForLast works from LastShown, so LastShown is set before the call.
  state.LastShown = state.EntryCount;
  FirstForLast(state);
  state.CurrentIndex = state.EntryCount;
  DrawPage(services, state);
}

void PageUp(PickerServices& services, PickerState& state) {
  const std::int32_t p = state.Columns * state.PageRows;
  if (state.FirstShown > 1) {
    // May go below 1, which the signed type allows: with a page of 50, FirstShown 31 becomes -19
    // and then 1. On the first page only the bar moves back.
    state.FirstShown -= p;
    if (state.FirstShown < 1) state.FirstShown = 1;
  }
  ComputeLastShown(state);
  state.CurrentIndex -= p;
  if (state.CurrentIndex < 1) state.CurrentIndex = 1;
  DrawPage(services, state);
}

void PageDown(PickerServices& services, PickerState& state) {
  const std::int32_t p = state.Columns * state.PageRows;
  if (state.LastShown < state.EntryCount) {
    state.FirstShown += p;
    state.LastShown += p;
    state.CurrentIndex += p;
    // The last page is kept full rather than started at the next multiple. With 120 entries and
    // page 51-100, LastShown becomes 150 and is cut to 120, and FirstShown is worked out again
    // from that; a bar at 93 goes to 143 and then to 120.
    if (state.LastShown > state.EntryCount) {
      state.LastShown = state.EntryCount;
      FirstForLast(state);
      if (state.CurrentIndex < state.FirstShown) {
        // Adding whole rows keeps the bar in its column.
        while (state.CurrentIndex < state.FirstShown)
          state.CurrentIndex += state.Columns;
      } else if (state.CurrentIndex > state.LastShown) {
        state.CurrentIndex = state.LastShown;
      }
    }
    DrawPage(services, state);
    return;
  }
  DrawEntry(services, state, state.CurrentIndex);
  if (InLastRow(state)) {
    state.CurrentIndex = state.LastShown;
  } else {
    state.CurrentIndex += p;
  }
  if (state.CurrentIndex > state.LastShown) state.CurrentIndex = state.LastShown;
  DrawBar(services, state, state.CurrentIndex);
}

}  // namespace

// A movement key gives true even when the bar cannot move, so the caller does not take it for an
// unknown key.
bool MoveForKey(PickerServices& services, PickerState& state, KeyCode k) {
  const std::int32_t cur = state.CurrentIndex;
  switch (k) {
    case KeyDown:
    case MouseDown:
      if (!InLastRow(state)) StepForward(services, state, state.Columns);
      return true;
    case KeyUp:
    case MouseUp:
      if (!InFirstRow(state)) StepBack(services, state, state.Columns);
      return true;
    case KeyRight:
      // Right and left run on into the neighbouring row and may scroll; the mouse versions below
      // stay in the row and on the page.
      if (cur < state.EntryCount) StepForward(services, state, 1);
      return true;
    case KeyLeft:
      if (cur > 1) StepBack(services, state, 1);
      return true;
    case MouseRight:
      if (!AtRowEnd(state) && cur < state.LastShown) MoveBarTo(services, state, cur + 1);
      return true;
    case MouseLeft:
      if (!AtRowStart(state)) MoveBarTo(services, state, cur - 1);
      return true;
    case KeyHome:
      Home(services, state);
      return true;
    case KeyEnd:
      End(services, state);
      return true;
    case KeyCtrlHome:
      if (cur > 1) CtrlHome(services, state);
      return true;
    case KeyCtrlEnd:
      if (cur < state.EntryCount) CtrlEnd(services, state);
      return true;
    case KeyPgUp:
      if (cur > 1) PageUp(services, state);
      return true;
    case KeyPgDn:
      if (cur < state.EntryCount) PageDown(services, state);
      return true;
    default:
      return false;
  }
}

}  // namespace quento::detail
