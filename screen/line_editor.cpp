// EditLine: the one-line editor, and the error tone.

#include "screen/line_editor.h"

#include "screen/detail/edit_session.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr unsigned kBeepHz = 500;
constexpr unsigned kBeepMs = 50;
// The editor keeps its field on the rows of an ordinary display, whatever
// ScreenRows says.
constexpr std::uint8_t kLastFieldRow = StandardScreenRows;

struct FieldPlace {
  std::uint8_t col;
  std::uint8_t row;
  std::uint8_t width;
};

// Corrects the field so that it lies within columns 1-80 and rows 1-25. A
// width outside 1-80 (the caller's contract) is brought into that range
// first, so that the field and the cursor never leave the row.
FieldPlace PlaceField(std::uint8_t col, std::uint8_t row, std::uint8_t width) {
  FieldPlace f{col, row, width};
  if (f.width < 1) f.width = 1;
  if (f.width > ScreenColumns) f.width = static_cast<std::uint8_t>(ScreenColumns);
  if (f.col < 1 || f.col > ScreenColumns) f.col = 1;
  if (f.col + f.width - 1 > static_cast<int>(ScreenColumns)) {
    f.col = static_cast<std::uint8_t>(ScreenColumns + 1 - f.width);
  }
  if (f.row < 1 || f.row > kLastFieldRow) f.row = 1;
  return f;
}

}  // namespace

void LineEditor::Beep(const EditSettings& settings) {
  if (settings.EditBeep) speaker_.Tone(kBeepHz, kBeepMs);
}

bool LineEditor::EditField(const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                           std::uint8_t width, std::uint8_t fg, std::uint8_t bg, EditFieldType type,
                           EditText& text, std::size_t capacity) {
  const FieldPlace f = PlaceField(col, row, width);
  const bool masked = type == EditFieldType::Masked;
  if (masked) type = EditFieldType::AnyText;
  const bool upper = type == EditFieldType::UpperText || type == EditFieldType::YesNo;

  const CursorState saved = screen_.GetCursor();
  if (settings.EditInsertDefault) {
    screen_.CursorHalf();
  } else {
    screen_.CursorLine();
  }
  detail::EditSession edit(video_, screen_, *this, settings, f.col, f.row, f.width,
                           MakeAttr(fg, bg), type, masked, text);
  edit.Draw();

  using detail::EditOutcome;
  EditOutcome outcome = EditOutcome::Continue;
  KeyCode k = 0;
  while (outcome == EditOutcome::Continue) {
    k = input_.GetKey();
    if (upper) k = static_cast<KeyCode>(UpperChar(static_cast<char>(k)));
    // A code of the mouse's range ends the edit only when the mouse gave it:
    // typed, it is a letter (à is 85h, the left button's code).
    if (settings.EditTerminators.test(k) && (input_.LastKeyExtended || !IsMouseCode(k))) {
      outcome = k == KeyEsc ? EditOutcome::Cancelled : EditOutcome::Accepted;
    } else if (input_.LastKeyExtended) {
      outcome = edit.Extended(k);
    } else {
      outcome = edit.Plain(k);
    }
    edit.EndFirstKey();
  }
  LastEditKey = k;

  const bool accepted = outcome == EditOutcome::Accepted;
  if (accepted) text = edit.Work().view().substr(0, capacity);
  edit.ShowFinal(text.view());

  screen_.GotoColRow(saved.col, saved.row);
  screen_.SetCursorShape(saved.top, saved.bottom);
  return accepted;
}

}  // namespace quento
