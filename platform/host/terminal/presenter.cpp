/*
 * Keeps the page, rows, cursor and size last passed to Render, with a flag that marks this record
 * as current until Invalidate clears it.
 */
#include "platform/host/terminal/presenter.h"

namespace quento {

Presenter::Presenter(TerminalCaps caps) : caps_(caps) {}

std::string Presenter::Render(const TextPage& page, int rows, bool monochrome,
                              const CursorView& cursor, TerminalSize size) {
  last_ = page;
  last_rows_ = rows;
  last_monochrome_ = monochrome;
  last_cursor_ = cursor;
  last_size_ = size;
  valid_ = true;
  return {};
}

void Presenter::Invalidate() {
  valid_ = false;
}

}  // namespace quento
