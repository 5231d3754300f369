#include "host/terminal/host_mouse.h"

#include <algorithm>

namespace quento {
namespace {

// The DOS button index of a terminal button: left 0, right 1, others none.
int DosButton(int terminal_button) {
  if (terminal_button == 0) return 0;
  if (terminal_button == 2) return 1;
  return -1;
}

}  // namespace

HostMouse::HostMouse(int rows) : max_y_(std::max(rows, 1) * PixelsPerCell - 1) {
  (void)Reset();
}

void HostMouse::Report(const TerminalMouse& report) {
  // Cells come from outside bytes: kept to a range where the distances
  // below cannot overflow.
  const int col = std::clamp(report.col, 1, MaxReportedCell);
  const int row = std::clamp(report.row, 1, MaxReportedCell);
  if (have_real_) {
    MoveBy((col - real_col_) * PixelsPerCell, (row - real_row_) * PixelsPerCell);
  }
  have_real_ = true;
  real_col_ = col;
  real_row_ = row;
  if (report.wheel != 0) {
    pending_notches_ =
        std::clamp(pending_notches_ + report.wheel, -MaxPendingNotches, MaxPendingNotches);
    return;
  }
  if (report.motion) {
    // A motion report with no button held tells that every button is up,
    // even if a release was lost.
    if (report.button == 3) held_ = {};
    return;
  }
  const int button = DosButton(report.button);
  if (button < 0) return;
  if (report.press) {
    Press(button);
  } else {
    Release(button);
  }
}

std::uint16_t HostMouse::Reset() {
  x_ = (max_x_ + 1) / 2;
  y_ = (max_y_ + 1) / 2;
  held_ = {};
  unread_ = {};
  presses_ = {};
  pending_notches_ = 0;
  return 0xFFFF;
}

MouseReading HostMouse::ReadState() {
  if (pending_notches_ != 0) {
    const int step = pending_notches_ > 0 ? 1 : -1;
    pending_notches_ -= step;
    MoveBy(0, step * WheelRows * PixelsPerCell);
  }
  MouseReading reading;
  for (std::size_t b = 0; b < held_.size(); ++b) {
    if (held_[b] || unread_[b]) reading.buttons |= static_cast<std::uint16_t>(1U << b);
  }
  unread_ = {};
  reading.x = static_cast<std::uint16_t>(x_);
  reading.y = static_cast<std::uint16_t>(y_);
  return reading;
}

void HostMouse::SetPosition(std::uint16_t x, std::uint16_t y) {
  x_ = std::min<int>(x, max_x_);
  y_ = std::min<int>(y, max_y_);
}

std::uint16_t HostMouse::PressCount(std::uint16_t button) {
  if (button >= presses_.size()) return 0;
  const std::uint16_t count = presses_[button];
  presses_[button] = 0;
  return count;
}

bool HostMouse::Held(int terminal_button) const {
  const int button = DosButton(terminal_button);
  return button >= 0 && held_[static_cast<std::size_t>(button)];
}

void HostMouse::LetGo(int terminal_button) {
  const int button = DosButton(terminal_button);
  if (button >= 0) Release(button);
}

void HostMouse::MoveBy(int dx, int dy) {
  x_ = std::clamp(x_ + dx, 0, max_x_);
  y_ = std::clamp(y_ + dy, 0, max_y_);
}

void HostMouse::Press(int button) {
  const auto b = static_cast<std::size_t>(button);
  held_[b] = true;
  unread_[b] = true;
  if (presses_[b] < 0xFFFF) ++presses_[b];
}

void HostMouse::Release(int button) {
  held_[static_cast<std::size_t>(button)] = false;
}

}  // namespace quento
