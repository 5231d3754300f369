#include "picker/picker_settings.h"

#include <array>

#include "screen/keyboard_input.h"

namespace quento {

namespace {

// Each field of the record with the setting it stands for.
struct SettingSlot {
  std::uint8_t PickerSettingValues::*field;
  std::uint8_t* setting;
};
constexpr std::array<SettingSlot, 28> Slots = {{
    {&PickerSettingValues::PickerLeft, &PickerLeft},
    {&PickerSettingValues::PickerTop, &PickerTop},
    {&PickerSettingValues::PickerRows, &PickerRows},
    {&PickerSettingValues::PickerAttrs, &PickerAttrs},
    {&PickerSettingValues::PickerBoxStyle, &PickerBoxStyle},
    {&PickerSettingValues::FrameFg, &FrameFg},
    {&PickerSettingValues::FrameBg, &FrameBg},
    {&PickerSettingValues::KeyFg, &KeyFg},
    {&PickerSettingValues::ListBg, &ListBg},
    {&PickerSettingValues::FileFg, &FileFg},
    {&PickerSettingValues::DirFg, &DirFg},
    {&PickerSettingValues::BarFg, &BarFg},
    {&PickerSettingValues::BarBg, &BarBg},
    {&PickerSettingValues::AllowEscape, &AllowEscape},
    {&PickerSettingValues::StartDetailed, &StartDetailed},
    {&PickerSettingValues::PickerColumns, &PickerColumns},
    {&PickerSettingValues::ShowHeader, &ShowHeader},
    {&PickerSettingValues::RestoreScreen, &RestoreScreen},
    {&PickerSettingValues::AllowHelp, &AllowHelp},
    {&PickerSettingValues::AllowToggle, &AllowToggle},
    {&PickerSettingValues::AllowZoom, &AllowZoom},
    {&PickerSettingValues::ZoomBottom, &ZoomBottom},
    {&PickerSettingValues::AllowSort, &AllowSort},
    {&PickerSettingValues::StartSortKey, &StartSortKey},
    {&PickerSettingValues::StartForward, &StartForward},
    {&PickerSettingValues::AllowDirChange, &AllowDirChange},
    {&PickerSettingValues::ReturnDirectories, &ReturnDirectories},
    {&PickerSettingValues::AllowTypedName, &AllowTypedName},
}};
// A field added to the record without a slot would be neither reset nor read.
static_assert(sizeof(PickerSettingValues) == Slots.size());

}  // namespace

void AssignPickerSettings(const PickerSettingValues& values) {
  for (const SettingSlot& slot : Slots)
    *slot.setting = values.*slot.field;
}

PickerSettingValues CurrentPickerSettings() {
  PickerSettingValues values;
  for (const SettingSlot& slot : Slots)
    values.*slot.field = *slot.setting;
  return values;
}

void ResetPickerSettings(bool colour_display) {
  AssignPickerSettings(PickerDefaults(colour_display));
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
