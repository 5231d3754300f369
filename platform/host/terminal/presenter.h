#pragma once
// The presenter: turns the PC text page into the bytes that bring a terminal
// from the last frame it was sent to this one. Pure: it returns bytes and
// writes nothing.

#include <array>
#include <cstdint>
#include <string>

#include "platform/video_adapter.h"

namespace quento {

struct TerminalCaps {
  bool utf8 = true;  // locale is UTF-8
  int colours = 16;  // 16, 8, or 0 (monochrome / mode 7)
};

// The cursor as the terminal shows it: 1-based cell; block for the half
// cursor, else an underline.
struct CursorView {
  int col = 1, row = 1;
  bool visible = true;
  bool block = false;
};

struct TerminalSize {
  int cols = 80, rows = 25;
};

class Presenter {
 public:
  explicit Presenter(TerminalCaps caps);

  // The bytes that bring the terminal from the last frame to this one: only
  // changed cells, cursor moves and SGR changes where needed; empty when
  // nothing changed. When the size is below 80 x rows, a centred notice
  // asking for a larger terminal instead of the page. rows: ScreenRows (25).
  // monochrome: the attributes are those of the monochrome adapter.
  [[nodiscard]] std::string Render(const TextPage& page, int rows, bool monochrome,
                                   const CursorView& cursor, TerminalSize size);

  // The next Render repaints everything (resize, resume, start).
  void Invalidate();

 private:
  TerminalCaps caps_;
  bool valid_ = false;  // the terminal shows last_ (else repaint all)
  TextPage last_{};
  int last_rows_ = 0;
  bool last_monochrome_ = false;
  bool showing_notice_ = false;
  TerminalSize last_size_{};
  CursorView last_cursor_{};
};

}  // namespace quento
