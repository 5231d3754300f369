// The input half of HostTerminal: the keyboard, the mouse, and the waits.
#include <csignal>
#include <cstdlib>

#include "platform/host/terminal/host_terminal.h"
#include "platform/host/terminal/signals.h"

namespace quento {

bool HostTerminal::KeyAvailable() {
  Present();
  if (input_.HasKey()) return true;
  WaitForInput(IdleWaitMs);
  return input_.HasKey();
}

Keystroke HostTerminal::ReadKeystroke() {
  for (;;) {
    Present();
    if (const std::optional<Keystroke> key = input_.TakeKey()) return *key;
    WaitForInput(-1);
  }
}

std::uint16_t HostTerminal::Reset() {
  if (!profile_.mouse) return 0;
  Pump();
  return input_.mouse().Reset();
}

MouseReading HostTerminal::ReadState() {
  Pump();
  return input_.mouse().ReadState();
}

void HostTerminal::SetPosition(std::uint16_t x, std::uint16_t y) {
  input_.mouse().SetPosition(x, y);
}

std::uint16_t HostTerminal::PressCount(std::uint16_t button) {
  Pump();
  return input_.mouse().PressCount(button);
}

void HostTerminal::Pump() {
  if (!active_) return;
  read_buffer_.clear();
  const bool open = tty_->ReadAvailable(read_buffer_);
  if (!read_buffer_.empty()) input_.Feed(read_buffer_);
  if (input_.BreakSeen()) Break();
  while (input_.TakeSuspend()) {
    SuspendProcess();  // returns after the resume, the terminal set up again
    ServiceSignals();
  }
  if (!open) HangUp();
}

void HostTerminal::WaitForInput(int timeout_ms) {
  if (!active_ && !SetUp()) return;
  const bool pending = input_.Pending();
  const int wait = pending ? EscapeTimeoutMs : timeout_ms;
  const Tty::Ready ready = tty_->Wait(wait, SignalWakeFd());
  if (ready == Tty::Ready::Timeout && pending) input_.Timeout();
  Pump();
  ServiceSignals();
}

void HostTerminal::Break() {
  // The runtime's Ctrl-Break: the keyboard emptied (the restore drains it),
  // "^C" and a line break where the cursor stands, exit code 255.
  Restore();
  (void)tty_->WriteAll("^C\n");
  std::exit(255);
}

void HostTerminal::HangUp() {
  // The terminal is gone: end as a hang-up signal would.
  Restore();
  (void)std::signal(SIGHUP, SIG_DFL);
  (void)std::raise(SIGHUP);
  std::_Exit(129);
}

}  // namespace quento
