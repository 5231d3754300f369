#include "picker/picker_settings.h"

#include "screen/keyboard_input.h"

namespace quento {

void ResetPickerSettings(PickerSettings& settings, bool colour_display) {
  settings = PickerDefaults(colour_display);
}

void PickerStartUp(PickerSettings& settings, bool colour_display, KeyboardInput& input) {
  ResetPickerSettings(settings, colour_display);
  input.MouseColThreshold = 3;
}

std::uint8_t EffectivePickerColumns(const PickerSettings& settings) {
  if (settings.PickerColumns < 1) return 1;
  if (settings.PickerColumns > 5) return 5;
  return settings.PickerColumns;
}

}  // namespace quento
