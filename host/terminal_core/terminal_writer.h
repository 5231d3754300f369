#pragma once
// The presenter's view of the terminal while it builds a frame: where the
// terminal's cursor stands, which rendition and character set are on, and
// whether the cursor shows. It appends the fewest bytes that take the
// terminal where the presenter asks.

#include <array>
#include <cstdint>
#include <string>

#include "host/terminal_core/colours.h"
#include "platform/text_screen.h"

namespace quento::detail {

// The width of the page on the terminal, in the int the writer counts in.
inline constexpr int PageColumns = static_cast<int>(ScreenColumns);

class TerminalWriter {
 public:
  explicit TerminalWriter(bool utf8);

  // Clears the terminal in its default rendition and homes the cursor; from
  // here on nothing is assumed of the cursor's visibility or shape.
  void ClearScreen(std::string& out);
  // Where the cursor stands is not known any more (text reached the edge).
  void ForgetPosition() { col_ = row_ = 0; }

  // Moves the terminal's cursor to (col, row), 1-based, if it is not there.
  void MoveTo(std::string& out, int col, int row);
  // Writes one cell at the cursor: the code through the glyph table, in the
  // style. The cursor moves one column on.
  void PutCell(std::string& out, std::uint8_t code, const CellStyle& style);
  // Writes plain ASCII text in the default rendition.
  void PutText(std::string& out, std::string_view text);
  // The bytes that a cell would take at the cursor if the style is already
  // on, with the character set switch it needs. line_drawing: whether the
  // line-drawing set is selected before the cell; it is updated to after it,
  // so that a run of cells is counted by calling this for each in turn
  // (starting from line_drawing()).
  [[nodiscard]] std::size_t GlyphBytes(std::uint8_t code, bool& line_drawing) const;
  [[nodiscard]] bool line_drawing() const { return line_drawing_; }

  void ShowCursor(std::string& out, bool visible);
  void SetCursorShape(std::string& out, bool block);
  // Leaves the frame in the ASCII character set, so that nothing written
  // after the frame can come out as line drawing.
  void EndFrame(std::string& out);

  [[nodiscard]] int col() const { return col_; }
  [[nodiscard]] int row() const { return row_; }
  [[nodiscard]] const CellStyle& style() const { return style_; }

 private:
  void SelectLineDrawing(std::string& out, bool on);

  bool utf8_;
  std::array<std::string, 256> utf8_glyphs_;
  // The cursor: 0 when unknown. col_ is 81 after the last column was
  // written (the terminal may wait to wrap), where only a carriage return
  // or an absolute move is safe.
  int col_ = 0;
  int row_ = 0;
  CellStyle style_;
  bool style_known_ = false;
  bool line_drawing_ = false;
  int cursor_visible_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int cursor_block_ = -1;    // -1 unknown, 0 underline, 1 block
};

}  // namespace quento::detail
