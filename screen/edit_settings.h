#pragma once
// The line editor's settings: one value that the caller hands to every edit
// and prompt. The members' initial values are the one table of defaults, so
// that EditSettings{} is what ResetEditSettings gives; the program assigns
// its own values on top before each cycle.

#include <bitset>
#include <cstdint>

#include "platform/text_screen.h"

namespace quento {

// The default terminators: Enter and the left mouse button.
[[nodiscard]] std::bitset<256> DefaultEditTerminators();

struct EditSettings {
  // Shown in the part of the field beyond the text (the middle dot).
  char EditFillChar = '\xFA';
  // Esc and the right button end the edit without storing; when false they
  // sound the error tone.
  bool EditEscAllowed = true;
  bool EditBeep = true;
  // An edit starts in insert mode (else overwrite).
  bool EditInsertDefault = false;
  // An edit starts with the cursor at position 1 (else just after the text).
  bool EditCursorAtStart = false;
  // A numeric field is shown right-aligned when its edit ends.
  bool EditRightJustify = false;
  // When the first key of an edit is an accepted character, the old text is
  // cleared before it is entered.
  bool EditClearOnFirstKey = false;
  // Codes that end an edit at once; any but 1Bh ends it accepted.
  std::bitset<256> EditTerminators = DefaultEditTerminators();
  // The colours of PromptLine's field, of its prompt text and of its box.
  std::uint8_t PromptFieldFg = PcColour::Black;
  std::uint8_t PromptFieldBg = PcColour::LightGrey;
  std::uint8_t PromptTextFg = PcColour::White;
  std::uint8_t PromptTextBg = PcColour::Black;
  std::uint8_t PromptBoxFg = PcColour::White;
  std::uint8_t PromptBoxBg = PcColour::Black;

  friend bool operator==(const EditSettings&, const EditSettings&) = default;
};

// Every setting back to its default.
void ResetEditSettings(EditSettings& settings);

}  // namespace quento
