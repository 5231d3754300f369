// The line editor's settings at start-up.

#include "screen/edit_settings.h"

namespace quento {

std::bitset<256> DefaultEditTerminators() {
  std::bitset<256> codes;
  for (const std::uint8_t code : EditDefaults.terminators)
    codes.set(code);
  return codes;
}

void ResetEditSettings() {
  const EditSettingValues& d = EditDefaults;
  EditFillChar = d.fill_char;
  EditEscAllowed = d.esc_allowed;
  EditBeep = d.beep;
  EditInsertDefault = d.insert_default;
  EditCursorAtStart = d.cursor_at_start;
  EditRightJustify = d.right_justify;
  EditClearOnFirstKey = d.clear_on_first_key;
  EditTerminators = DefaultEditTerminators();
  PromptFieldFg = d.prompt_field_fg;
  PromptFieldBg = d.prompt_field_bg;
  PromptTextFg = d.prompt_text_fg;
  PromptTextBg = d.prompt_text_bg;
  PromptBoxFg = d.prompt_box_fg;
  PromptBoxBg = d.prompt_box_bg;
}

}  // namespace quento
