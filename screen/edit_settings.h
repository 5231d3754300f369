#pragma once
// The line editor's settings: program-wide, set to their defaults by
// ResetEditSettings at start-up and assigned by the program before each use.
// The defaults are written once, in EditDefaults; the variables start from
// them and ResetEditSettings sets them back to them.

#include <array>
#include <bitset>
#include <cstdint>

namespace quento {

// One value for each setting, as the table of defaults holds them.
struct EditSettingValues {
  char fill_char;
  bool esc_allowed;
  bool beep;
  bool insert_default;
  bool cursor_at_start;
  bool right_justify;
  bool clear_on_first_key;
  std::array<std::uint8_t, 2> terminators;
  std::uint8_t prompt_field_fg;
  std::uint8_t prompt_field_bg;
  std::uint8_t prompt_text_fg;
  std::uint8_t prompt_text_bg;
  std::uint8_t prompt_box_fg;
  std::uint8_t prompt_box_bg;
  friend constexpr bool operator==(const EditSettingValues&, const EditSettingValues&) = default;
};

inline constexpr EditSettingValues EditDefaults{
    .fill_char = '\xFA',  // the middle dot
    .esc_allowed = true,
    .beep = true,
    .insert_default = false,
    .cursor_at_start = false,
    .right_justify = false,
    .clear_on_first_key = false,
    .terminators = {0x0D, 0x85},  // Enter and the left mouse button
    .prompt_field_fg = 0,
    .prompt_field_bg = 7,
    .prompt_text_fg = 15,
    .prompt_text_bg = 0,
    .prompt_box_fg = 15,
    .prompt_box_bg = 0,
};

// The default terminators as a set of key codes.
[[nodiscard]] std::bitset<256> DefaultEditTerminators();

inline char EditFillChar = EditDefaults.fill_char;
inline bool EditEscAllowed = EditDefaults.esc_allowed;
inline bool EditBeep = EditDefaults.beep;
inline bool EditInsertDefault = EditDefaults.insert_default;
inline bool EditCursorAtStart = EditDefaults.cursor_at_start;
inline bool EditRightJustify = EditDefaults.right_justify;
inline bool EditClearOnFirstKey = EditDefaults.clear_on_first_key;
// Codes that end an edit at once; any but 1Bh ends it accepted.
inline std::bitset<256> EditTerminators = DefaultEditTerminators();
inline std::uint8_t PromptFieldFg = EditDefaults.prompt_field_fg;
inline std::uint8_t PromptFieldBg = EditDefaults.prompt_field_bg;
inline std::uint8_t PromptTextFg = EditDefaults.prompt_text_fg;
inline std::uint8_t PromptTextBg = EditDefaults.prompt_text_bg;
inline std::uint8_t PromptBoxFg = EditDefaults.prompt_box_fg;
inline std::uint8_t PromptBoxBg = EditDefaults.prompt_box_bg;

// Every setting back to EditDefaults.
void ResetEditSettings();

}  // namespace quento
