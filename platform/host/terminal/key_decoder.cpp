/*
 * Turns raw input bytes into queued events: feeding decodes straight away, and the caller then
 * takes events one at a time until none is left.
 */
#include "platform/host/terminal/key_decoder.h"

#include <utility>

namespace quento {

KeyDecoder::KeyDecoder(std::vector<TerminfoKey> terminfo_keys)
    : terminfo_keys_(std::move(terminfo_keys)) {}

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes) {
  pending_.append(bytes.begin(), bytes.end());
  Drain(false);
}

std::optional<TerminalEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  // Copied out first, because pop_front destroys the element that front refers to.
  TerminalEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool KeyDecoder::Pending() const {
  return !pending_.empty();
}

void KeyDecoder::Timeout() {
  Drain(true);
}

void KeyDecoder::Drain(bool timed_out) {
  while (!pending_.empty()) {
    std::size_t used = DecodeOne(timed_out);
    // Zero means the front bytes need more input; looping on would never end, so they stay for the
    // next call.
    if (used == 0) break;
    pending_.erase(0, used);
  }
}

std::size_t KeyDecoder::DecodeOne(bool /*timed_out*/) {
  PushKey(static_cast<std::uint8_t>(pending_[0]), 0);
  return 1;
}

void KeyDecoder::PushKey(std::uint8_t character, std::uint8_t scan) {
  TerminalEvent event;
  event.key = Keystroke{character, scan};
  events_.push_back(event);
}

}  // namespace quento
