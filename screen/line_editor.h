#pragma once
// The one-line editor and its prompt box. Every call takes the settings it
// reads (screen/edit_settings.h) from its caller.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"
#include "platform/speaker.h"
#include "screen/edit_settings.h"
#include "screen/keyboard_input.h"
#include "screen/screen_control.h"
#include "screen/video.h"

namespace quento {

using EditText = CountedText<255>;

// What a field of EditLine takes. The plain characters fall in classes
// (punctuation, sign, point, digits, letters, and N and Y apart); a type
// takes some of them. Types above Letters are numeric, which matters only
// for EditRightJustify. Any other value of the byte takes no characters and
// is numeric.
enum class EditFieldType : std::uint8_t {
  NoCharacters = 0,
  AnyText = 1,      // every class
  UpperText = 2,    // every class, each key upper-cased first (a-z only): PromptLine's
  YesNo = 3,        // N or Y (upper-cased), which is entered and ends the edit; Ins does nothing
  Letters = 4,      // letters, N and Y
  Integer = 5,      // digits; a sign only at position 1
  LongInteger = 6,  // as Integer
  Real = 7,         // as Integer, and one point
  Unsigned = 8,     // digits
  Masked = 11,      // as AnyText, each character shown as 0Fh
};

class LineEditor {
 public:
  LineEditor(Video& video, ScreenControl& screen, KeyboardInput& input, Speaker& speaker)
      : video_(video), screen_(screen), input_(input), speaker_(speaker) {}

  // Shows the prompt and reads the answer (upper-cased, at most 80 characters);
  // the answer's old value is the field's initial text.
  void PromptLine(const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                  std::uint8_t width, std::string_view prompt, std::uint8_t style,
                  CountedText<ScreenColumns>& answer);
  // Draws the prompt (boxed when style > 0); col and row become the field's place.
  void DrawPromptBox(const EditSettings& settings, std::uint8_t& col, std::uint8_t& row,
                     std::uint8_t style, std::string_view prompt, std::uint8_t width);
  // Edits text in a field; text receives the value when the edit is accepted
  // (LastEditKey tells which). The field is kept on the screen: a field that
  // would pass column 80 moves left, a column outside 1-80 or a row outside
  // 1-25 becomes 1, and a width outside 1-80 is taken as the nearer limit.
  template <std::size_t N>
  void EditLine(const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                std::uint8_t width, std::uint8_t fg, std::uint8_t bg, EditFieldType type,
                CountedText<N>& text) {
    EditText work(text);
    if (EditField(settings, col, row, width, fg, bg, type, work, N)) text = work;
  }
  // When EditBeep: a 500 Hz tone for 50 ms.
  void Beep(const EditSettings& settings);

  // The code that ended the last edit (1Bh or 84h for a cancelled one).
  KeyCode LastEditKey = 0;

 private:
  // Edits `text` in place; true when the edit was accepted. capacity is the
  // caller's maximum length, so that the value shown at the end is the one
  // the caller keeps.
  bool EditField(const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                 std::uint8_t width, std::uint8_t fg, std::uint8_t bg, EditFieldType type,
                 EditText& text, std::size_t capacity);

  Video& video_;
  ScreenControl& screen_;
  KeyboardInput& input_;
  Speaker& speaker_;
};

}  // namespace quento
