#include "picker/picker_settings.h"

#include "screen/keyboard_input.h"

namespace quento {

void ResetPickerSettings(bool colour_display) {
  PickerLeft = 0;
  PickerTop = 0;
  PickerRows = 0;
  PickerAttrs = 0x31;
  PickerBoxStyle = 1;
  FrameFg = colour_display ? 7 : 15;
  FrameBg = colour_display ? 1 : 0;
  KeyFg = colour_display ? 14 : 15;
  ListBg = 0;
  FileFg = 15;
  DirFg = colour_display ? 14 : 7;
  BarFg = 0;
  BarBg = colour_display ? 3 : 7;
  AllowEscape = 1;
  StartDetailed = 1;
  PickerColumns = 5;
  ShowHeader = 1;
  RestoreScreen = 1;
  AllowHelp = 1;
  AllowToggle = 1;
  AllowZoom = 1;
  ZoomBottom = 25;
  AllowSort = 1;
  StartSortKey = 1;
  StartForward = 1;
  AllowDirChange = 1;
  ReturnDirectories = 0;
  AllowTypedName = 1;
}

void PickerStartUp(bool colour_display, KeyboardInput& input) {
  ResetPickerSettings(colour_display);
  input.MouseColThreshold = 3;
}

std::uint8_t EffectivePickerColumns() {
  if (PickerColumns < 1) return 1;
  if (PickerColumns > 5) return 5;
  return PickerColumns;
}

}  // namespace quento
