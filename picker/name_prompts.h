#pragma once
// Everything that starts from a text the user typed, and the reload that
// every change of directory or mask ends in.
//
// The prompt boxes are 55 columns by 3 rows in double lines over the window's
// top rows, from column B = 11 (when WindowLeft + 55 > 80) or WindowLeft; the
// edit line is row WindowTop + 1 from column B + 1, 53 characters wide. Each
// box copies the whole screen first and puts it back afterwards; without
// memory for that copy it does not open.

#include <cstdint>
#include <optional>

#include "picker/picker_state.h"

namespace quento {

using TypedName = CountedText<53>;

inline constexpr std::string_view NoFilesText = "No files ... ";
inline constexpr std::string_view ChangeDirCaption = "  Directory of Files  ";
inline constexpr std::string_view EnterNameCaption = "  Enter filename (or Esc)  ";
inline constexpr std::string_view NoFilesCaption = "  No files  - enter filename  ";

// Results of NoFilesPrompt.
enum class NoFilesAnswer : std::int16_t {
  NameAccepted = 0,     // ResultPath holds the accepted name
  MaskApplied = 1,      // a new mask or directory was read (the list may still be empty)
  NothingEntered = 99,  // an empty line, or the box was cancelled
};

// Draws the window afresh, reads CurrentDir + SearchMask, shows the header,
// sorts (SortKey other than 1) and shows the first page, or "No files ... ".
// Pre: the list is empty (callers other than PickFile free it first).
void ReloadList(PickerServices& services, PickerState& state);

// Alt-C: edits CurrentDir + SearchMask; an edit that leads to an empty list
// sounds the 800 Hz tone and brings the previous directory and mask back.
void ChangeDirPrompt(PickerServices& services, PickerState& state);

// The file-name box, its edit line starting with first (or empty, with the
// no-files caption). A first character is the edit's first key: the box
// opens holding it with the cursor behind it, and the next key goes behind
// it even with EditClearOnFirstKey on. The edited text, or "" when the box
// was cancelled or could not open.
[[nodiscard]] TypedName NamePrompt(PickerServices& services, PickerState& state,
                                   std::optional<char> first);

// Asks for a name while the list is empty: NameAccepted (ResultPath holds
// it), MaskApplied (a new mask or directory was read), or NothingEntered.
// A text with "\" or ":" that is no mask is taken as ApplyTypedName takes it.
// A plain name whose path would not fit 255 characters whole is refused with
// the 800 Hz tone (MaskApplied: the box opens again).
[[nodiscard]] NoFilesAnswer NoFilesPrompt(PickerServices& services, PickerState& state);

// A name typed in the browse loop (in ResultPath, not empty): a bare drive
// becomes drive + "*.zip"; a mask ("*", "?", or a final "\") is applied and
// false returned; otherwise ResultPath is the chosen name (a plain name is
// put after CurrentDir) and true returned. A plain name whose path would not
// fit 255 characters whole sounds the 800 Hz tone and returns false.
[[nodiscard]] bool ApplyTypedName(PickerServices& services, PickerState& state);

}  // namespace quento
