#pragma once
// One page of the entry list inside the window, with the highlight bar.
//
// Display indices run 1..EntryCount: from the list's head along Next when
// ForwardOrder is on, from its tail along Prev when it is off. Entry n of the
// page stands at row ListTop + 1 + (n - FirstShown) div Columns and column
// WindowLeft + 1 + ((n - FirstShown) mod Columns) * 14.
//
// Invariant while the list is not empty: FirstShown <= CurrentIndex <=
// LastShown, and FirstShown is the first index of a row (1 + k * Columns).

#include <cstdint>

#include "picker/picker_state.h"

namespace quento {

// The node at a display index; an index of 1 or less stands for 1. Pre: the
// list is not empty and n <= EntryCount.
[[nodiscard]] PickerEntry* EntryAt(const PickerState& state, std::int32_t n);
// Name, plus "." and Ext when Ext is not empty.
[[nodiscard]] PickerPath EntryFileName(const PickerState& state, std::int32_t n);

[[nodiscard]] std::int32_t RowOfEntry(const PickerState& state, std::int32_t n);
[[nodiscard]] std::int32_t ColumnOfEntry(const PickerState& state, std::int32_t n);

// Row tests on CurrentIndex; rows begin at 1, 1 + Columns, 1 + 2 * Columns, ...
[[nodiscard]] bool InFirstRow(const PickerState& state);
[[nodiscard]] bool InLastRow(const PickerState& state);
[[nodiscard]] bool AtRowStart(const PickerState& state);
[[nodiscard]] bool AtRowEnd(const PickerState& state);

// LastShown = FirstShown + Columns * PageRows - 1, lowered to EntryCount.
void ComputeLastShown(PickerState& state);
// FirstShown of the row-aligned page whose bottom row holds LastShown
// (5 columns, 8 rows: LastShown 50 gives 11, LastShown 52 gives 16).
void FirstForLast(PickerState& state);

// The entry in its normal colours, or in the bar's; nothing when n is not on
// the page. The bar on CurrentIndex also shows the entry's host name below
// the window when its DOS name is an alias (picker/host_name_line.h).
void DrawEntry(PickerServices& services, PickerState& state, std::int32_t n);
void DrawBar(PickerServices& services, PickerState& state, std::int32_t n);
// Every entry of the page, then the bar; a short last row is cleared first.
void DrawPage(PickerServices& services, PickerState& state);

void ScrollDownRow(PickerServices& services, PickerState& state);
void ScrollUpRow(PickerServices& services, PickerState& state);
void GoFirstPage(PickerServices& services, PickerState& state);
// The last page of the one-column view, with the bar on the last entry.
void GoLastPage(PickerServices& services, PickerState& state);

}  // namespace quento
