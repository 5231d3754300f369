#include "host/terminal_core/terminal_writer.h"

#include "host/terminal_core/cp437.h"
#include "textfmt/cp437.h"

namespace quento::detail {
namespace {

// A blank is the same in every character set (it is no member of the 94
// characters a set designates). Every other character is written in ASCII:
// the standard DEC special graphics set differs from ASCII only from 5Fh to
// 7Eh, but terminals extend it (urxvt draws arrows, a block and a snowman
// for A-G), so no letter or digit is ever sent while it is selected.
bool SameInEverySet(char ch) {
  return ch == ' ';
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

TerminalWriter::TerminalWriter(bool utf8) : utf8_(utf8) {
  for (int code = 0; code < 256; ++code) {
    utf8_glyphs_[static_cast<std::size_t>(code)] = Cp437ToUtf8(static_cast<std::uint8_t>(code));
  }
}

void TerminalWriter::ClearScreen(std::string& out) {
  out += "\x1b[0m";
  if (!utf8_) out += "\x1b(B";
  out += "\x1b[H\x1b[2J";
  style_ = CellStyle{};
  style_known_ = true;
  line_drawing_ = false;
  col_ = 1;
  row_ = 1;
  cursor_visible_ = -1;
  cursor_block_ = -1;
}

void TerminalWriter::MoveTo(std::string& out, int col, int row) {
  if (col == col_ && row == row_) return;
  if (row_ != 0 && row == row_ && col > col_ && col_ != 0 && col_ <= PageColumns) {
    out += "\x1b[";
    if (col - col_ > 1) AppendNumber(out, col - col_);
    out += 'C';
  } else if (row_ != 0 && col == 1 && row == row_ + 1 && col_ != 0) {
    // Row is within the page and the page within the terminal, so the line
    // feed never scrolls; from the wrap position the carriage return comes
    // back to column 1 of the same row either way.
    out += "\r\n";
  } else {
    out += "\x1b[";
    AppendNumber(out, row);
    if (col != 1) {
      out += ';';
      AppendNumber(out, col);
    }
    out += 'H';
  }
  col_ = col;
  row_ = row;
}

std::size_t TerminalWriter::GlyphBytes(std::uint8_t code, bool& line_drawing) const {
  if (utf8_) return utf8_glyphs_[code].size();
  const PlainGlyph glyph = Cp437ToPlain(code);
  const bool wanted = glyph.line_drawing || (line_drawing && SameInEverySet(glyph.ch));
  const std::size_t switch_bytes = wanted == line_drawing ? 0 : 3;
  line_drawing = wanted;
  return 1 + switch_bytes;
}

void TerminalWriter::PutCell(std::string& out, std::uint8_t code, const CellStyle& style) {
  if (!style_known_) {
    out += "\x1b[0m";
    style_ = CellStyle{};
    style_known_ = true;
  }
  AppendStyleChange(out, style_, style);
  style_ = style;
  if (utf8_) {
    out += style.hidden ? std::string_view(" ") : std::string_view(utf8_glyphs_[code]);
  } else {
    const PlainGlyph glyph = style.hidden ? PlainGlyph{} : Cp437ToPlain(code);
    if (glyph.line_drawing) {
      SelectLineDrawing(out, true);
    } else if (!SameInEverySet(glyph.ch)) {
      SelectLineDrawing(out, false);
    }
    out += glyph.ch;
  }
  if (col_ != 0) ++col_;
}

void TerminalWriter::PutText(std::string& out, std::string_view text) {
  for (const char ch : text)
    PutCell(out, static_cast<std::uint8_t>(ch), CellStyle{});
}

void TerminalWriter::ShowCursor(std::string& out, bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursor_visible_ == wanted) return;
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_visible_ = wanted;
}

void TerminalWriter::SetCursorShape(std::string& out, bool block) {
  const int wanted = block ? 1 : 0;
  if (cursor_block_ == wanted) return;
  // DECSCUSR: 1 a blinking block, 3 a blinking underline, as the PC's
  // hardware cursor blinks.
  out += block ? "\x1b[1 q" : "\x1b[3 q";
  cursor_block_ = wanted;
}

void TerminalWriter::EndFrame(std::string& out) {
  SelectLineDrawing(out, false);
}

void TerminalWriter::SelectLineDrawing(std::string& out, bool on) {
  if (line_drawing_ == on) return;
  out += on ? "\x1b(0" : "\x1b(B";
  line_drawing_ = on;
}

}  // namespace quento::detail
