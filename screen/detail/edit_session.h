#pragma once
// The state of one EditLine call and the operations its two key tables use.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"
#include "screen/edit_settings.h"
#include "screen/key_codes.h"
#include "screen/line_editor.h"
#include "screen/screen_control.h"
#include "screen/video.h"

namespace quento::detail {

// What a key did to the edit.
enum class EditOutcome : std::uint8_t { Continue, Accepted, Cancelled };

// The classes of plain characters that field types accept.
enum class CharClass : std::uint8_t { Punctuation, Sign, Point, Digit, Letter, NoOrYes, Other };

[[nodiscard]] CharClass ClassOf(std::uint8_t c);

class EditSession {
 public:
  // Pre: 1 <= width <= 80, 1 <= col <= 81 - width, 1 <= row <= 25; type is
  // already mapped (Masked -> AnyText with masked set).
  EditSession(Video& video, ScreenControl& screen, LineEditor& editor, const EditSettings& settings,
              std::uint8_t col, std::uint8_t row, std::uint8_t width, std::uint8_t attr,
              EditFieldType type, bool masked, const CountedText<255>& initial);

  // The extended-key table (LastKeyExtended) and the plain-character table.
  [[nodiscard]] EditOutcome Extended(KeyCode k);
  [[nodiscard]] EditOutcome Plain(KeyCode k);
  void EndFirstKey() { first_key_ = false; }

  // Writes the field: the text (or its mask) padded with EditFillChar, then
  // the cursor at Pos.
  void Draw();
  // The value left in the field when the edit ends (first width characters).
  void ShowFinal(std::string_view value);

  [[nodiscard]] const CountedText<255>& Work() const { return w_; }
  [[nodiscard]] int Pos() const { return pos_; }
  [[nodiscard]] bool Insert() const { return insert_; }

 private:
  void PlaceCursor();
  // The value (or its mask) padded with EditFillChar to the field's width.
  void WriteField(std::string_view value);
  [[nodiscard]] bool Accepts(CharClass cls) const;
  // Enters c at Pos in insert or overwrite mode; clear_first applies the
  // first-key clear.
  void Enter(std::uint8_t c, bool clear_first);
  void DeleteAt(int pos);
  void MoveEnd();
  void ToggleInsert();

  Video& video_;
  ScreenControl& screen_;
  LineEditor& editor_;
  const EditSettings& settings_;
  std::uint8_t col_;
  std::uint8_t row_;
  std::uint8_t width_;
  std::uint8_t attr_;
  EditFieldType type_;
  bool masked_;
  // Invariant: w_.size() <= width_, 1 <= pos_ <= width_, pos_ <= w_.size() + 1.
  CountedText<255> w_;
  int pos_ = 1;
  bool insert_ = false;
  bool first_key_ = true;
};

}  // namespace quento::detail
