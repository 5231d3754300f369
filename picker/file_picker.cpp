#include "picker/file_picker.h"

#include "picker/browse_loop.h"
#include "picker/browse_window.h"
#include "picker/detail/screen_copy.h"
#include "picker/directory_reading.h"
#include "picker/name_prompts.h"
#include "picker/path_ops.h"
#include "picker/picker_settings.h"
#include "platform/dos_file_system.h"
#include "screen/screen_control.h"

namespace quento {
namespace {

void FreshState(PickerState& state, std::string_view mask) {
  state.MaskSpec = mask.substr(0, 80);
  state.ResultPath.clear();
  state.Zoomed = false;
  state.DetailView = StartDetailed != 0;
  state.ForwardOrder = StartForward == 1;
  state.SortKey = StartSortKey;
  state.Columns = state.DetailView ? 1 : EffectivePickerColumns();
}

// The start directory with its backslash must fit a path text whole: cut, it
// would name another directory, so such a directory counts as one that
// cannot be determined.
bool StartDirFits(std::string_view dir) {
  const bool root = !dir.empty() && dir.back() == '\\';
  return dir.size() + (root ? 0 : 1) <= PickerPath::capacity;
}

}  // namespace

void PickerStart(PickerServices& services, PickerState& state) {
  if (!detail::TakeScreenCopy(services, state.SavedScreen)) {
    PickerOutOfMemory = true;
    return;
  }
  const CursorState cursor = services.screen.GetCursor();
  state.SavedCursor = {cursor.col, cursor.row, cursor.top, cursor.bottom};
  services.screen.CursorOff();
}

void PickerFinish(PickerServices& services, PickerState& state) {
  if (RestoreScreen) detail::PutScreenCopy(services, state.SavedScreen);
  services.screen.SetCursorPos(state.SavedCursor.col, state.SavedCursor.row);
  services.screen.SetCursorShape(state.SavedCursor.top, state.SavedCursor.bottom);
  FreeEntries(services, state);
  detail::ReleaseScreenCopy(services, state.SavedScreen);
}

PickerPath PickFile(PickerServices& services, std::string_view mask, std::int16_t& code) {
  PickerState state;
  PickerOutOfMemory = false;
  FreshState(state, mask);
  PickerStart(services, state);
  if (PickerOutOfMemory) {
    code = PickOutOfMemory;
    return {};
  }
  const auto start_dir = services.files.CurrentDirectory(0);
  if (!start_dir || !StartDirFits(*start_dir)) {
    PickerFinish(services, state);
    code = PickNoStartDir;
    return {};
  }
  state.StartDir = *start_dir;
  code = PickChosen;
  SplitMaskSpec(services, state);
  ComputeLayout(services, state);
  state.NormalBottom = state.WindowBottom;
  ReloadList(services, state);
  if (PickerOutOfMemory) {
    PickerFinish(services, state);
    code = PickOutOfMemory;
    return {};
  }
  BrowseLoop(services, state, code);
  PickerFinish(services, state);
  return state.ResultPath;
}

}  // namespace quento
