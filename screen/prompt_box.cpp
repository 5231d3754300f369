// PromptLine and DrawPromptBox: a prompt, with or without a box, and its field.

#include <algorithm>

#include "screen/line_editor.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

enum class PromptPlace : std::uint8_t { FieldRow, TopBorder, BottomBorder };

// A boxed prompt of two or more characters that begins with ^ or _ goes on
// the top or bottom border, without that character.
PromptPlace TakePlace(bool boxed, ScreenText& prompt) {
  if (!boxed || prompt.size() < 2) return PromptPlace::FieldRow;
  const std::uint8_t first = prompt[0];
  if (first != '^' && first != '_') return PromptPlace::FieldRow;
  prompt = prompt.view().substr(1);
  return first == '^' ? PromptPlace::TopBorder : PromptPlace::BottomBorder;
}

std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void LineEditor::PromptLine(const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                            std::uint8_t width, std::string_view prompt, std::uint8_t style,
                            CountedText<ScreenColumns>& answer) {
  const ScreenText p(prompt);
  answer = UpperText(answer);
  DrawPromptBox(settings, col, row, style, p, width);
  EditLine(settings, col, row, width, settings.PromptFieldFg, settings.PromptFieldBg,
           EditFieldType::UpperText, answer);
}

// Worked example: (28, 14), style 1, " Do another directory? " (23
// characters), width 1: w = 25, the box spans columns 28-53 on rows 13-15,
// the prompt starts at column 29 and the field at column 52.
void LineEditor::DrawPromptBox(const EditSettings& settings, std::uint8_t& col, std::uint8_t& row,
                               std::uint8_t style, std::string_view prompt, std::uint8_t width) {
  const bool boxed = style > 0;
  const std::uint8_t top_row = boxed ? Byte(row - 1) : row;
  if (top_row < 1 || top_row > video_.ScreenRows) row = 2;
  if (col == 0) col = 2;

  ScreenText p(prompt);
  const PromptPlace place = TakePlace(boxed, p);
  const int n = static_cast<int>(p.size());
  const bool on_border = place != PromptPlace::FieldRow;
  const int w = on_border ? std::max<int>(n, width) + 1 : width + n + 1;
  int c = col;
  if (c + w - 1 > static_cast<int>(ScreenColumns)) c = static_cast<int>(ScreenColumns) + 1 - w;
  // A span wider than the screen would put the column below 1, and as a
  // byte far to the right, rows away from the prompt's row: start at 1.
  if (c < 1) c = 1;

  if (boxed) {
    // The box spans col..col + w, one column more than the field and prompt
    // need. When that last column would be 81 it is drawn in column 80
    // instead: a border in column 81 would wrap to the start of the next row.
    const int x2 = std::min(c + w, static_cast<int>(ScreenColumns));
    video_.FilledBox(static_cast<std::int16_t>(c), static_cast<std::int16_t>(row - 1),
                     static_cast<std::int16_t>(x2), static_cast<std::int16_t>(row + 1),
                     settings.PromptBoxFg, settings.PromptBoxBg, style);
  }
  if (n > 0) {
    const std::uint8_t attr = MakeAttr(settings.PromptTextFg, settings.PromptTextBg);
    switch (place) {
      case PromptPlace::FieldRow:
        video_.WriteText(Byte(boxed ? c + 1 : c), row, attr, p);
        break;
      case PromptPlace::TopBorder:
        video_.WriteText(Byte(c + 1), Byte(row - 1), attr, p);
        break;
      case PromptPlace::BottomBorder:
        video_.WriteText(Byte(c + w - n), Byte(row + 1), attr, p);
        break;
    }
  }
  if (on_border) {
    col = Byte(c + 1);
  } else {
    col = Byte(boxed ? c + n + 1 : c + n);
  }
}

}  // namespace quento
