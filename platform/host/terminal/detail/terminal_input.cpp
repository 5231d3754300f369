/*
 * Sorts decoded terminal events into queued keys, mouse reports and flags. Feed and Timeout both
 * advance the decoder and then let Collect drain it, while the Take methods hand results out and
 * clear them.
 */
#include "platform/host/terminal/detail/terminal_input.h"

namespace quento::detail {

void TerminalInput::Feed(std::span<const std::uint8_t> bytes) {
  if (break_) return;
  decoder_.Feed(bytes);
  Collect();
}

void TerminalInput::Timeout() {
  if (break_) return;
  decoder_.Timeout();
  Collect();
}

std::optional<Keystroke> TerminalInput::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalInput::TakeSuspend() {
  const bool was = suspend_;
  suspend_ = false;
  return was;
}

bool TerminalInput::TakeMouseActivity() {
  const bool was = mouse_activity_;
  mouse_activity_ = false;
  return was;
}

void TerminalInput::Collect() {
  while (const std::optional<TerminalEvent> event = decoder_.Next()) {
    if (event->kind == TerminalEvent::Kind::Mouse) {
      mouse_.Report(event->mouse);
      mouse_activity_ = true;
      continue;
    }
    const Keystroke key = event->key;
    if (key.character == CtrlC) {
      // Break is final: queued keys are discarded, and later Feed and Timeout calls return at
      // once.
      break_ = true;
      keys_.clear();
      return;
    }
    if (key.character == CtrlZ) {
      suspend_ = true;
      continue;
    }
    // When the queue is full the newest key is lost, but Ctrl-C and Ctrl-Z were handled above and
    // still work.
    if (keys_.size() < MaxQueuedKeys) keys_.push_back(key);
  }
}

}  // namespace quento::detail
