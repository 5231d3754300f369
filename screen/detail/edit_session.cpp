// The two key tables of the line editor and the editing of the work text.

#include "screen/detail/edit_session.h"

#include "screen/edit_settings.h"
#include "screen/line_editor.h"
#include "textfmt/text_format.h"

namespace quento::detail {
namespace {

// The mask shown for each character of a type 11 field.
constexpr char kMaskChar = '\x0F';

bool In(std::uint8_t c, std::uint8_t first, std::uint8_t last) {
  return c >= first && c <= last;
}

// Relies on the declaration order of EditFieldType: whatever comes after Letters counts as
// numeric, and ShowFinal may then right-justify it.
bool IsNumericType(EditFieldType type) {
  return type > EditFieldType::Letters;
}

// Both ends are included. Accepts builds its rules on such ranges, so reordering the enumerators
// changes which characters a field takes.
bool TypeIn(EditFieldType type, EditFieldType first, EditFieldType last) {
  return type >= first && type <= last;
}

}  // namespace

// N and Y are tested before the letter range, which would otherwise claim them. Only the capitals
// get their own class; n and y are plain letters.
CharClass ClassOf(std::uint8_t c) {
  if (c == 'N' || c == 'Y') return CharClass::NoOrYes;
  if (c == '+' || c == '-') return CharClass::Sign;
  if (c == '.') return CharClass::Point;
  if (In(c, '0', '9')) return CharClass::Digit;
  // The ranges leave gaps at 2Bh, 2Dh and 2Eh: plus, minus and point have been sorted out above.
  if (In(c, 0x21, 0x2A) || c == 0x2C || c == 0x2F || In(c, 0x3A, 0x40) || In(c, 0x5B, 0x60) ||
      In(c, 0x7B, 0x7E)) {
    return CharClass::Punctuation;
  }
  // Blank, A-Z but N and Y, a-z, 7Fh and everything from 80h up.
  if (c == 0x20 || In(c, 'A', 'Z') || In(c, 'a', 'z') || c >= 0x7F) return CharClass::Letter;
  return CharClass::Other;  // the control characters
}

// Cutting the initial text to width establishes the size invariant that the editing methods rely
// on. Nothing is drawn here, and the cursor shape is not set to match insert_.
EditSession::EditSession(Video& video, ScreenControl& screen, LineEditor& editor,
                         const EditSettings& settings, std::uint8_t col, std::uint8_t row,
                         std::uint8_t width, std::uint8_t attr, EditFieldType type, bool masked,
                         const CountedText<255>& initial)
    : video_(video),
      screen_(screen),
      editor_(editor),
      settings_(settings),
      col_(col),
      row_(row),
      width_(width),
      attr_(attr),
      type_(type),
      masked_(masked),
      w_(initial.view().substr(0, width)),
      insert_(settings.EditInsertDefault) {
  const int len = static_cast<int>(w_.size());
  if (settings.EditCursorAtStart) {
    pos_ = 1;
  } else {
    // The cursor goes just behind the text, or onto the last column when the field is full: in a
    // field of 10, 4 characters give position 5, and 10 give 10.
    pos_ = len < width_ ? len + 1 : width_;
  }
}

void EditSession::PlaceCursor() {
  screen_.GotoColRow(static_cast<std::uint8_t>(col_ + pos_ - 1), row_);
}

void EditSession::Draw() {
  WriteField(w_.view());
  PlaceCursor();
}

void EditSession::WriteField(std::string_view value) {
  // width_ <= 80, so the mask of the whole value fits RepeatChar.
  const ScreenText shown =
      masked_ ? RepeatChar(static_cast<std::uint8_t>(value.size()), kMaskChar) : ScreenText(value);
  // Padding to the full width also wipes what a longer earlier value left on the screen.
  video_.WriteText(col_, row_, attr_, PadRight(shown, width_, settings_.EditFillChar));
}

void EditSession::ShowFinal(std::string_view value) {
  // An old value longer than the field (a cancelled edit) is shown cut to
  // the field, never beyond its last column.
  const std::string_view v = value.substr(0, width_);
  // Fills the whole field first, then writes the value over its right end. With col_ 10, width_ 8
  // and 3 characters, the value starts at column 15 and ends at 17, the field's last.
  if (settings_.EditRightJustify && IsNumericType(type_)) {
    video_.WriteText(col_, row_, attr_, RepeatChar(width_, settings_.EditFillChar));
    video_.WriteText(static_cast<std::uint8_t>(col_ + width_ - v.size()), row_, attr_, v);
    return;
  }
  WriteField(v);
}

// Judges by field type and, for two classes, by the state of the edit: a sign in a numeric field
// needs the cursor at position 1, and a point in a Real field needs a text without one.
bool EditSession::Accepts(CharClass cls) const {
  using enum EditFieldType;
  const bool free_text = type_ == AnyText || type_ == UpperText;
  switch (cls) {
    case CharClass::Punctuation:
      return free_text;
    case CharClass::Sign:
      return free_text || (TypeIn(type_, Integer, Real) && pos_ == 1);
    case CharClass::Point:
      return free_text || (type_ == Real && w_.view().find('.') == std::string_view::npos);
    case CharClass::Digit:
      return free_text || TypeIn(type_, Integer, Unsigned);
    case CharClass::Letter:
      return free_text || type_ == Letters;
    case CharClass::NoOrYes:
      return TypeIn(type_, AnyText, Letters);
    case CharClass::Other:
      return false;
  }
  return false;
}

// Callers check Accepts first, so a refused key never clears the old value. first_key_ is only
// read here; it stays set until EndFirstKey is called.
void EditSession::Enter(std::uint8_t c, bool clear_first) {
  if (clear_first && first_key_ && settings_.EditClearOnFirstKey) {
    w_.clear();
    pos_ = 1;
    Draw();
  }
  // Computed after the clear, which moves pos_. The invariant keeps it at or below the text's
  // size, as substr requires.
  const auto at = static_cast<std::size_t>(pos_ - 1);
  if (insert_) {
    if (w_.size() >= width_) return;  // a full field takes nothing, silently
    std::string_view v = w_.view();
    // Built in a separate text because v looks into w_. Entering c at position 3 of "abd" joins
    // "ab", "c" and "d".
    CountedText<255> next(v.substr(0, at));
    next.push_back(c);
    next.append(v.substr(at));
    w_ = next;
  } else if (at < w_.size()) {
    w_.set(at, c);
  } else {
    // The cursor is just behind the text, so overwriting becomes appending. There is room, since
    // pos_ never exceeds width_.
    w_.push_back(c);
  }
  // On the last column the cursor stays put, so in overwrite mode further characters keep
  // replacing the last one.
  if (pos_ < width_) ++pos_;
  Draw();
}

// Pre: 1 <= pos <= w_.size(); beyond that the second substr would start past the end. pos_ is left
// to the caller.
void EditSession::DeleteAt(int pos) {
  const auto at = static_cast<std::size_t>(pos - 1);
  const std::string_view v = w_.view();
  CountedText<255> next(v.substr(0, at));
  next.append(v.substr(at + 1));
  w_ = next;
}

void EditSession::MoveEnd() {
  const int len = static_cast<int>(w_.size());
  // A cursor already on the last column needs no move: the text then has at least width_ - 1
  // characters, so its end position is that same column.
  if (pos_ < width_) pos_ = len < width_ ? len + 1 : width_;
  PlaceCursor();
}

void EditSession::ToggleInsert() {
  if (type_ == EditFieldType::YesNo) return;  // a yes/no field stays as it is
  insert_ = !insert_;
  // The cursor's shape tells the user the mode: half block for insert, line for overwrite.
  if (insert_) {
    screen_.CursorHalf();
  } else {
    screen_.CursorLine();
  }
}

EditOutcome EditSession::Extended(KeyCode k) {
  const int len = static_cast<int>(w_.size());
  switch (k) {
    case MouseRight:
    case KeyRight:
      // The cursor may go one place past the text, where the next character is appended, but never
      // beyond the field.
      if (pos_ < width_ && pos_ <= len) ++pos_;
      PlaceCursor();
      break;
    case MouseLeft:
    case KeyLeft:
      if (pos_ > 1) --pos_;
      PlaceCursor();
      break;
    case KeyHome:
      pos_ = 1;
      PlaceCursor();
      break;
    case KeyEnd:
      MoveEnd();
      break;
    case KeyIns:
      ToggleInsert();
      break;
    case KeyDel:
      // Behind the last character there is nothing to delete, and the key is ignored without a
      // beep.
      if (pos_ <= len) {
        DeleteAt(pos_);
        Draw();
      }
      break;
    case KeyAltD:
      w_.clear();
      pos_ = 1;
      Draw();
      break;
    // The right button acts as Esc and the left one as Enter, under the same settings as those
    // keys in Plain.
    case MouseRightButton:
      if (settings_.EditEscAllowed) return EditOutcome::Cancelled;
      editor_.Beep(settings_);
      break;
    case MouseLeftButton:
      return EditOutcome::Accepted;
    // Vertical mouse movement has no meaning in a one-line field; it is caught here so that it
    // does not beep like an unknown key.
    case MouseUp:
    case MouseDown:
      break;
    default:
      editor_.Beep(settings_);
      break;
  }
  return EditOutcome::Continue;
}

EditOutcome EditSession::Plain(KeyCode k) {
  if (k == KeyBackspace) {
    if (pos_ > 1) {
      // Stepping back first makes pos_ the character to delete, which also keeps it valid for
      // DeleteAt when the cursor was behind the text. With "abcde" filling a field of 5 and the
      // cursor on e, this removes d.
      --pos_;
      DeleteAt(pos_);
      Draw();
    }
    return EditOutcome::Continue;
  }
  if (k == KeyEnter) return EditOutcome::Accepted;
  if (k == KeyEsc) {
    if (settings_.EditEscAllowed) return EditOutcome::Cancelled;
    editor_.Beep(settings_);
    return EditOutcome::Continue;
  }
  const CharClass cls = ClassOf(k);
  if (cls == CharClass::Other) return EditOutcome::Continue;  // control characters
  // A character of the wrong class beeps and leaves text and cursor alone, whereas control
  // characters were dropped silently above.
  if (!Accepts(cls)) {
    editor_.Beep(settings_);
    return EditOutcome::Continue;
  }
  if (cls == CharClass::NoOrYes) {
    // N and Y skip the first-key clear; in a yes/no field they end the edit.
    Enter(k, false);
    return type_ == EditFieldType::YesNo ? EditOutcome::Accepted : EditOutcome::Continue;
  }
  Enter(k, true);
  return EditOutcome::Continue;
}

}  // namespace quento::detail
