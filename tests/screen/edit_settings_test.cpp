// The line editor's settings start from, and are reset to, one table.
#include "screen/edit_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quento {

std::ostream& operator<<(std::ostream& out, const EditSettingValues& v) {
  return out << "{fill " << int{static_cast<unsigned char>(v.fill_char)} << ", esc "
             << v.esc_allowed << ", beep " << v.beep << ", insert " << v.insert_default
             << ", at start " << v.cursor_at_start << ", right " << v.right_justify
             << ", clear first " << v.clear_on_first_key << ", terminators "
             << int{v.terminators[0]} << " " << int{v.terminators[1]} << ", field "
             << int{v.prompt_field_fg} << "/" << int{v.prompt_field_bg} << ", text "
             << int{v.prompt_text_fg} << "/" << int{v.prompt_text_bg} << ", box "
             << int{v.prompt_box_fg} << "/" << int{v.prompt_box_bg} << "}";
}

namespace {

// The settings as they stand, in the table's form. The terminators are the
// table's when the set holds exactly those codes, else 0 and 0.
EditSettingValues CurrentEditSettings() {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < 256; ++code) {
    if (EditTerminators.test(static_cast<std::size_t>(code))) {
      codes.push_back(static_cast<std::uint8_t>(code));
    }
  }
  const bool default_codes = codes.size() == EditDefaults.terminators.size() &&
                             EditTerminators == DefaultEditTerminators();
  return {
      .fill_char = EditFillChar,
      .esc_allowed = EditEscAllowed,
      .beep = EditBeep,
      .insert_default = EditInsertDefault,
      .cursor_at_start = EditCursorAtStart,
      .right_justify = EditRightJustify,
      .clear_on_first_key = EditClearOnFirstKey,
      .terminators = default_codes ? EditDefaults.terminators : std::array<std::uint8_t, 2>{},
      .prompt_field_fg = PromptFieldFg,
      .prompt_field_bg = PromptFieldBg,
      .prompt_text_fg = PromptTextFg,
      .prompt_text_bg = PromptTextBg,
      .prompt_box_fg = PromptBoxFg,
      .prompt_box_bg = PromptBoxBg,
  };
}

// Taken while the program starts, before any test assigns a setting.
const EditSettingValues SettingsAtStart = CurrentEditSettings();

TEST(EditSettings, TheVariablesStartFromTheTable) {
  EXPECT_EQ(SettingsAtStart, EditDefaults);
}

TEST(EditSettings, ResetGivesTheTableBack) {
  // Every setting away from its default first.
  EditFillChar = '#';
  EditEscAllowed = !EditDefaults.esc_allowed;
  EditBeep = !EditDefaults.beep;
  EditInsertDefault = !EditDefaults.insert_default;
  EditCursorAtStart = !EditDefaults.cursor_at_start;
  EditRightJustify = !EditDefaults.right_justify;
  EditClearOnFirstKey = !EditDefaults.clear_on_first_key;
  EditTerminators.set('q');
  PromptFieldFg = PromptFieldBg = PromptTextFg = PromptTextBg = PromptBoxFg = PromptBoxBg = 9;
  ASSERT_NE(CurrentEditSettings(), EditDefaults);
  ResetEditSettings();
  EXPECT_EQ(CurrentEditSettings(), EditDefaults);
  EXPECT_EQ(EditTerminators.count(), EditDefaults.terminators.size());
}

}  // namespace
}  // namespace quento
