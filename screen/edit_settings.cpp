// The line editor's settings at start-up.

#include "screen/edit_settings.h"

namespace quento {

std::bitset<256> DefaultEditTerminators() {
  std::bitset<256> codes;
  codes.set(0x0D);  // Enter
  codes.set(0x85);  // the left mouse button
  return codes;
}

void ResetEditSettings() {
  EditFillChar = '\xFA';
  EditEscAllowed = true;
  EditBeep = true;
  EditInsertDefault = false;
  EditCursorAtStart = false;
  EditRightJustify = false;
  EditClearOnFirstKey = false;
  EditTerminators = DefaultEditTerminators();
  PromptFieldFg = 0;
  PromptFieldBg = 7;
  PromptTextFg = 15;
  PromptTextBg = 0;
  PromptBoxFg = 15;
  PromptBoxBg = 0;
}

}  // namespace quento
