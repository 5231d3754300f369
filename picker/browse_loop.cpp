#include "picker/browse_loop.h"

#include "picker/browse_window.h"
#include "picker/detail/bar_moves.h"
#include "picker/detail/narrow.h"
#include "picker/detail/refusal_tone.h"
#include "picker/detail/screen_copy.h"
#include "picker/directory_reading.h"
#include "picker/entry_line.h"
#include "picker/name_prompts.h"
#include "picker/page_view.h"
#include "picker/path_ops.h"
#include "picker/picker_settings.h"
#include "picker/sorting.h"
#include "screen/key_codes.h"
#include "screen/keyboard_input.h"
#include "screen/screen_control.h"
#include "screen/video.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

using detail::Byte;
using detail::Coord;

// Space: the name view and the detail view. The page searched for is the one
// holding the bar; a last page that would run past the list ends at the last
// entry and starts on a row boundary (FirstForLast), so that the row moves
// stay on the page.
void ToggleView(PickerServices& services, PickerState& state) {
  state.DetailView = !state.DetailView;
  state.Columns = state.DetailView ? 1 : EffectivePickerColumns(services.settings);
  detail::PutScreenCopy(services, state.SavedScreen);
  ComputeLayout(services, state);
  if (state.Zoomed) {
    state.WindowBottom = services.settings.ZoomBottom;
    state.PageRows = state.WindowBottom - state.ListTop - 1;
  }
  const std::int32_t p = state.Columns * state.PageRows;
  state.FirstShown = 1;
  for (;;) {
    state.LastShown = state.FirstShown + p - 1;
    if (state.LastShown >= state.EntryCount) {
      state.LastShown = state.EntryCount;
      if (state.EntryCount > p) FirstForLast(state);
      break;
    }
    if (state.CurrentIndex <= state.LastShown) break;
    state.FirstShown += p;
  }
  DrawWindowFrame(services, state);
  DrawHeader(services, state);
  DrawPage(services, state);
}

// Alt-Z: stretches the window down to ZoomBottom and back.
void Zoom(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  if (state.Zoomed) {
    state.Zoomed = false;
    state.WindowBottom = state.NormalBottom;
  } else if (settings.ZoomBottom > state.WindowBottom &&
             settings.ZoomBottom <= services.screen.ScreenRows()) {
    state.Zoomed = true;
    state.WindowBottom = settings.ZoomBottom;
  } else {
    return;
  }
  detail::PutScreenCopy(services, state.SavedScreen);
  state.PageRows = state.WindowBottom - state.ListTop - 1;
  ComputeLastShown(state);
  if (state.CurrentIndex > state.LastShown) state.CurrentIndex = state.LastShown;
  DrawWindowFrame(services, state);
  DrawHeader(services, state);
  DrawPage(services, state);
}

// Alt-O: the display order counts from the other end of the list.
void ReverseOrder(PickerServices& services, PickerState& state) {
  state.ForwardOrder = !state.ForwardOrder;
  state.FirstShown = 1;
  state.CurrentIndex = 1;
  ComputeLastShown(state);
  DrawPage(services, state);
}

void NewDirectory(PickerServices& services, PickerState& state, std::string_view dir) {
  state.CurrentDir = dir;
  FreeEntries(services, state);
  ReloadList(services, state);
}

// Enter: opens a directory (or returns it), or chooses a file. True when
// done. A directory or file whose path would not fit whole is refused with
// the tone.
bool Choose(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  const PickerEntry* entry = EntryAt(state, state.CurrentIndex);
  if (!entry) return false;
  const PickerPath name = EntryFileName(state, state.CurrentIndex);
  const bool parent = IsDirectory(entry->Attr) && name == "..";
  // The path the choice builds: CurrentDir + name, and a backslash for a
  // directory that is opened (a returned one comes back without it).
  const bool opened = IsDirectory(entry->Attr) && !settings.ReturnDirectories;
  const std::size_t built = state.CurrentDir.size() + name.size() + (opened ? 1 : 0);
  if (!parent && built > PickerPath::capacity) {
    detail::RefusalTone(services);
    return false;
  }
  if (!IsDirectory(entry->Attr)) {
    state.ResultPath = Concat<PickerPath::capacity>({state.CurrentDir, name});
    return true;
  }
  const PickerPath dir = parent ? ParentDir(state.CurrentDir) : SubDir(state, name);
  if (settings.ReturnDirectories) {
    state.CurrentDir = dir;
    state.ResultPath = WithoutBackslash(state.CurrentDir);
    return true;
  }
  NewDirectory(services, state, dir);
  return false;
}

// The sort keys: Alt-D, Alt-N, Alt-E, Alt-S, Alt-T give keys 1 to 5.
int SortKeyFor(KeyCode k) {
  switch (k) {
    case KeyAltD:
      return 1;
    case KeyAltN:
      return 2;
    case KeyAltE:
      return 3;
    case KeyAltS:
      return 4;
    case KeyAltT:
      return 5;
    default:
      return 0;
  }
}

// A typed character: the name box, starting with it. True when a name was
// chosen; a cancelled or empty box changes nothing else.
bool TypedName(PickerServices& services, PickerState& state, KeyCode k) {
  state.ResultPath = NamePrompt(services, state, static_cast<char>(k));
  return !state.ResultPath.empty() && ApplyTypedName(services, state);
}

// A key other than a movement. Sets code and returns true when the loop is done.
bool Command(PickerServices& services, PickerState& state, KeyCode k, PickCode& code) {
  const PickerSettings& settings = services.settings;
  if (const int key = SortKeyFor(k); key != 0) {
    if (settings.AllowSort && state.SortKey != key) {
      state.SortKey = static_cast<std::uint8_t>(key);
      SortAndShow(services, state);
    }
    return false;
  }
  switch (k) {
    case KeySpace:
      if (settings.AllowToggle) ToggleView(services, state);
      return false;
    case KeyAltZ:
      if (settings.AllowZoom) Zoom(services, state);
      return false;
    case KeyAltO:
      if (settings.AllowSort) ReverseOrder(services, state);
      return false;
    case KeyF1:
      if (settings.AllowHelp) ShowHelp(services, state);
      return false;
    case KeyAltB:
      if (settings.AllowDirChange && state.CurrentDir.size() > 3) {
        NewDirectory(services, state, ParentDir(state.CurrentDir));
      }
      return false;
    case KeyAltC:
      if (settings.AllowDirChange) ChangeDirPrompt(services, state);
      return false;
    case KeyEnter:
    case MouseLeftButton:
      return Choose(services, state);
    case KeyEsc:
    case MouseRightButton:
      if (!settings.AllowEscape) return false;
      code = PickCode::Cancelled;
      state.ResultPath.clear();
      return true;
    default:
      break;
  }
  if (k >= 0x21 && k <= 0x7E && settings.AllowTypedName) return TypedName(services, state, k);
  return false;
}

// While the list is empty: the no-files prompt. True, with code set, when the
// loop is to end.
bool AskWhileEmpty(PickerServices& services, PickerState& state, PickCode& code) {
  while (state.EntryCount == 0) {
    switch (NoFilesPrompt(services, state)) {
      case NoFilesAnswer::NameAccepted:
        code = PickCode::Chosen;
        return true;
      case NoFilesAnswer::NothingEntered:
        code = PickCode::NothingTyped;
        return true;
      case NoFilesAnswer::MaskApplied:
        break;
    }
  }
  return false;
}

// One code from GetKey, acted on. True, with code set, when the loop is done.
bool ActOnKey(PickerServices& services, PickerState& state, PickCode& code) {
  const auto k = static_cast<KeyCode>(UpperChar(static_cast<char>(services.input.GetKey())));
  // Typed, a code of 80h-FFh is a letter (ä, ö, é), never a mouse action or
  // an extended key that shares its code (ä is the right button's, ö Alt-T's):
  // it opens the name box.
  if (k >= 0x80 && !services.input.LastKeyExtended) {
    return services.settings.AllowTypedName && TypedName(services, state, k);
  }
  if (detail::MoveForKey(services, state, k)) return false;
  return Command(services, state, k, code);
}

}  // namespace

PickCode BrowseLoop(PickerServices& services, PickerState& state) {
  PickCode code = PickCode::Chosen;
  if (AskWhileEmpty(services, state, code)) return code;
  while (!ActOnKey(services, state, code)) {
    if (AskWhileEmpty(services, state, code)) return code;
  }
  return code;
}

void ShowHelp(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  const int rows = services.screen.ScreenRows();
  const int h = state.WindowLeft + 72 > static_cast<int>(ScreenColumns) ? 3 : state.WindowLeft;
  const int v = state.WindowTop + 5 > rows ? ((rows - 5) / 2) - 1 : state.WindowTop;
  std::vector<std::uint16_t> copy;
  if (!detail::TakeScreenCopy(services, copy)) return;
  Video& video = services.video;
  video.FilledBox(Coord(h), Coord(v), Coord(h + 71), Coord(v + 4), settings.FrameFg,
                  settings.FrameBg, 1);
  if (settings.AllowDirChange) {
    const std::uint8_t key = MakeAttr(settings.KeyFg, settings.FrameBg);
    const std::uint8_t text = MakeAttr(PcColour::White, settings.FrameBg);
    const int at = h + 21 + static_cast<int>(KeyNameAltC.size());
    video.WriteText(Byte(h + 18), Byte(v + 1), key, KeyNameAltC);
    video.WriteText(Byte(at), Byte(v + 1), text, "change to new drive/directory");
    video.WriteText(Byte(h + 18), Byte(v + 2), key, KeyNameAltB);
    video.WriteText(Byte(h + 21 + static_cast<int>(KeyNameAltB.size())), Byte(v + 2), text,
                    "backup to parent directory");
  }
  video.WriteCentredBetween(Byte(h), Byte(h + 72), Byte(v), PcColour::Yellow, settings.FrameBg,
                            " Press any key ");
  (void)services.input.GetKey();
  detail::PutScreenCopy(services, copy);
  detail::ReleaseScreenCopy(services, copy);
}

}  // namespace quento
