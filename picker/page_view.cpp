#include "picker/page_view.h"

#include "picker/detail/narrow.h"
#include "picker/entry_line.h"
#include "picker/host_name_line.h"
#include "picker/picker_settings.h"
#include "screen/video.h"

namespace quento {
namespace {

using detail::Byte;
using detail::Coord;

PickerEntry* Step(const PickerState& state, PickerEntry* node) {
  return state.ForwardOrder ? node->Next.get() : node->Prev;
}

bool OnPage(const PickerState& state, std::int32_t n) {
  return n >= state.FirstShown && n <= state.LastShown;
}

void WriteEntry(PickerServices& services, PickerState& state, std::int32_t n,
                const PickerEntry& entry, std::uint8_t attr) {
  const PickerLine text = Concat<PickerLine::capacity>({" ", EntryLine(state, entry), " "});
  services.video.WriteText(Byte(ColumnOfEntry(state, n)), Byte(RowOfEntry(state, n)), attr, text);
}

std::uint8_t EntryAttr(const PickerSettings& settings, const PickerEntry& entry) {
  return MakeAttr(IsDirectory(entry.Attr) ? settings.DirFg : settings.FileFg, settings.ListBg);
}

}  // namespace

PickerEntry* EntryAt(const PickerState& state, std::int32_t n) {
  PickerEntry* node = state.ForwardOrder ? state.ListHead.get() : state.ListTail;
  for (std::int32_t i = 2; i <= n && node; ++i)
    node = Step(state, node);
  return node;
}

PickerPath EntryFileName(const PickerState& state, std::int32_t n) {
  const PickerEntry* entry = EntryAt(state, n);
  if (!entry) return {};
  if (entry->Ext.empty()) return entry->Name;
  return Concat<PickerPath::capacity>({entry->Name, ".", entry->Ext});
}

std::int32_t RowOfEntry(const PickerState& state, std::int32_t n) {
  return state.ListTop + 1 + (n - state.FirstShown) / state.Columns;
}

std::int32_t ColumnOfEntry(const PickerState& state, std::int32_t n) {
  return state.WindowLeft + 1 + ((n - state.FirstShown) % state.Columns) * 14;
}

bool InFirstRow(const PickerState& state) {
  return state.Columns >= state.CurrentIndex;
}
bool InLastRow(const PickerState& state) {
  return state.CurrentIndex + state.Columns > state.EntryCount;
}
bool AtRowStart(const PickerState& state) {
  return state.Columns == 1 || state.CurrentIndex % state.Columns == 1;
}
bool AtRowEnd(const PickerState& state) {
  return state.CurrentIndex % state.Columns == 0;
}

void ComputeLastShown(PickerState& state) {
  state.LastShown = state.FirstShown + state.Columns * state.PageRows - 1;
  if (state.LastShown > state.EntryCount) state.LastShown = state.EntryCount;
}

void FirstForLast(PickerState& state) {
  if (state.Columns == 1) {
    state.FirstShown = state.LastShown - state.PageRows + 1;
  } else {
    state.FirstShown = state.LastShown - state.Columns * (state.PageRows - 1) -
                       ((state.LastShown - 1) % state.Columns);
  }
}

void DrawEntry(PickerServices& services, PickerState& state, std::int32_t n) {
  if (!OnPage(state, n)) return;
  if (const PickerEntry* entry = EntryAt(state, n)) {
    WriteEntry(services, state, n, *entry, EntryAttr(services.settings, *entry));
  }
}

void DrawBar(PickerServices& services, PickerState& state, std::int32_t n) {
  if (!OnPage(state, n)) return;
  if (const PickerEntry* entry = EntryAt(state, n)) {
    const PickerSettings& settings = services.settings;
    WriteEntry(services, state, n, *entry, MakeAttr(settings.BarFg, settings.BarBg));
    if (n == state.CurrentIndex) ShowHostNameLine(services, state);
  }
}

void DrawPage(PickerServices& services, PickerState& state) {
  if (state.Columns > 1 && state.LastShown == state.EntryCount) {
    const auto row = Coord(state.WindowBottom - 1);
    services.video.ClearArea(Coord(state.WindowLeft + 1), row, Coord(state.WindowRight - 1), row,
                             services.settings.FileFg, services.settings.ListBg);
  }
  // One walk along the list for the whole page.
  PickerEntry* node = EntryAt(state, state.FirstShown);
  for (std::int32_t n = state.FirstShown; n <= state.LastShown && node; ++n) {
    if (n != state.CurrentIndex && n <= state.EntryCount) {
      WriteEntry(services, state, n, *node, EntryAttr(services.settings, *node));
    }
    node = Step(state, node);
  }
  DrawBar(services, state, state.CurrentIndex);
}

void ScrollDownRow(PickerServices& services, PickerState& state) {
  state.FirstShown += state.Columns;
  ComputeLastShown(state);
  DrawPage(services, state);
}

void ScrollUpRow(PickerServices& services, PickerState& state) {
  state.FirstShown -= state.Columns;
  ComputeLastShown(state);
  DrawPage(services, state);
}

void GoFirstPage(PickerServices& services, PickerState& state) {
  state.FirstShown = 1;
  ComputeLastShown(state);
  state.CurrentIndex = 1;
  DrawPage(services, state);
}

void GoLastPage(PickerServices& services, PickerState& state) {
  state.FirstShown = state.EntryCount - state.PageRows + 1;
  state.LastShown = state.EntryCount;
  state.CurrentIndex = state.EntryCount;
  DrawPage(services, state);
}

}  // namespace quento
