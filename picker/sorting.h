#pragma once
// Sorting the entry list in place by SortKey: 1 DOS (reading) order, 2 name
// then extension, 3 extension then name, 4 size, 5 time. The list is always
// sorted ascending along Next; descending display is ForwardOrder off.
// Sorting exchanges payloads between nodes and never relinks them or
// allocates.

#include <cstdint>

#include "picker/picker_state.h"

namespace quento {

// True when a belongs after b under the state's SortKey (texts by their byte
// codes, a prefix being the smaller; any other key: false). Sizes and times
// compare as the unsigned values they are, so the packed date decides before
// the time and dates from 2044 on still sort after earlier ones.
[[nodiscard]] bool EntryAfter(const PickerState& state, const PickerEntry& a, const PickerEntry& b);

// Exchanges every field but Prev and Next.
void SwapEntries(PickerEntry& a, PickerEntry& b);

// Told of each exchange the sort makes: the 0-based list positions of the two
// nodes and the gap of the pass.
class SortObserver {
 public:
  virtual ~SortObserver() = default;
  virtual void Exchanged(std::int32_t first, std::int32_t second, std::int32_t gap) = 0;
};

// A gap-halving exchange sort (Shell's method, each gap repeated until a pass
// exchanges nothing) with two node cursors gap positions apart.
void SortEntries(PickerState& state, SortObserver* observer = nullptr);

// Shows the blinking "Sorting files" in the list area, sorts, and shows the
// first page with the bar on entry 1. The header is not redrawn.
void SortAndShow(PickerServices& services, PickerState& state);

}  // namespace quento
