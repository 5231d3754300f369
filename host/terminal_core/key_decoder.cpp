#include "host/terminal_core/key_decoder.h"

#include <string_view>
#include <utility>

#include "host/terminal_core/cp437.h"
#include "host/terminal_core/detail/escape_sequences.h"
#include "host/terminal_core/detail/key_tables.h"
#include "textfmt/utf8.h"

namespace quento {
namespace {

constexpr char Esc = 0x1B;

// A sequence that runs on longer than this without its final byte is not
// one a terminal sends: it is swallowed to its end without being stored.
constexpr std::size_t MaxSequenceLength = 64;

// The bytes of a CSI or SS3 sequence between its introducer and its final
// byte: parameters 30h-3Fh and intermediates 20h-2Fh. rxvt ends some keys
// with '$' (an intermediate by the grammar), so '$' is taken as final here.
bool IsSequenceBody(unsigned char c) {
  return c >= 0x20 && c <= 0x3F && c != '$';
}
bool IsSequenceFinal(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || c == '$';
}

// How far an escape sequence ("ESC [ ..." or "ESC O ...") at the start of
// a text runs, decided by its bytes alone, so that the answer is the same
// however the bytes arrive.
struct SequenceExtent {
  enum class Status : std::uint8_t {
    NeedMore,  // no final byte yet
    Complete,  // length: up to and with the final byte
    Broken,    // length: the bytes before the one that is no part of it
    Overlong,  // length: MaxSequenceLength; the rest is swallowed to its end
  };
  Status status;
  std::size_t length;
};

// Pre: text starts with ESC and '[' or 'O'.
SequenceExtent MeasureSequence(std::string_view text) {
  using Status = SequenceExtent::Status;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.size() == 2) return {Status::NeedMore, 2};
  if (text[1] == '[' && text[2] == '[') {
    // The Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E".
    if (text.size() == 3) return {Status::NeedMore, 3};
    return IsSequenceFinal(byte(3)) ? SequenceExtent{Status::Complete, 4}
                                    : SequenceExtent{Status::Broken, 3};
  }
  if (text[1] == '[' && text[2] == 'M') {
    // "ESC [ M" and three raw bytes: the old mouse encoding, sent by a
    // terminal that does not know SGR reports. It is swallowed whole, so
    // that its bytes never read as typing.
    constexpr std::size_t length = 6;
    return text.size() < length ? SequenceExtent{Status::NeedMore, text.size()}
                                : SequenceExtent{Status::Complete, length};
  }
  for (std::size_t i = 2; i < text.size(); ++i) {
    if (i == MaxSequenceLength) return {Status::Overlong, i};
    const unsigned char c = byte(i);
    if (IsSequenceBody(c)) continue;
    if (!IsSequenceFinal(c)) return {Status::Broken, i};
    return {Status::Complete, i + 1};
  }
  return {Status::NeedMore, text.size()};
}

// The meaning of a complete sequence, with the xterm modifier bits mods
// added to those it carries itself.
std::optional<TerminalEvent> InterpretSequence(std::string_view sequence, int mods) {
  if (sequence[1] == '[' && sequence[2] == '[') {
    return detail::InterpretLinuxFunctionKey(sequence[3], mods);
  }
  if (sequence[1] == '[' && sequence[2] == 'M') return std::nullopt;  // an X10 mouse report
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  const char final = sequence.back();
  return sequence[1] == '[' ? detail::InterpretCsi(body, final, mods)
                            : detail::InterpretSs3(body, final, mods);
}

bool Acceptable(const TerminfoKey& key) {
  // Only escape sequences: a terminfo string of plain characters would
  // swallow typing, and the control keys are decoded the same everywhere.
  const bool blank = key.key.character == 0 && key.key.scan == 0;
  return key.sequence.size() >= 2 && key.sequence[0] == Esc && !blank;
}

}  // namespace

TypedCharset Latin1Charset() {
  TypedCharset charset;
  charset.utf8 = false;
  for (std::size_t i = 0x20; i < charset.high.size(); ++i)
    charset.high[i] = static_cast<char32_t>(0x80 + i);
  return charset;
}

KeyDecoder::KeyDecoder(std::vector<TerminfoKey> terminfo_keys, TypedCharset charset)
    : charset_(charset) {
  for (TerminfoKey& key : terminfo_keys) {
    if (Acceptable(key)) terminfo_keys_.push_back(std::move(key));
  }
}

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes) {
  buffer_.append(bytes.begin(), bytes.end());
  Drain(false);
}

std::optional<TerminalEvent> KeyDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  TerminalEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool KeyDecoder::Pending() const {
  return !buffer_.empty() || skipping_;
}

std::optional<int> KeyDecoder::TimeoutMs() const {
  if (skipping_) return SequenceTimeoutMs;
  if (buffer_.empty()) return std::nullopt;
  if (buffer_[0] != Esc) return SequenceTimeoutMs;  // a part of a UTF-8 character
  // An ESC that may be Alt's prefix of another ESC sequence counts with it.
  const std::size_t next = buffer_.size() > 1 && buffer_[1] == Esc ? 2 : 1;
  if (next < buffer_.size() && (buffer_[next] == '[' || buffer_[next] == 'O')) {
    return SequenceTimeoutMs;
  }
  return EscapeTimeoutMs;
}

void KeyDecoder::Timeout() {
  Drain(true);
  skipping_ = false;
}

void KeyDecoder::Drain(bool timed_out) {
  // The decoders look at pending_, a view of what is left of buffer_; the
  // buffer is cut once at the end, so that a long paste decodes in linear
  // time.
  pending_ = buffer_;
  while (!pending_.empty()) {
    if (skipping_) {
      SkipOverlong();
      continue;
    }
    const std::size_t used = DecodeOne(timed_out);
    if (used == 0) break;
    pending_.remove_prefix(used);
  }
  buffer_.erase(0, buffer_.size() - pending_.size());
  pending_ = {};
}

void KeyDecoder::SkipOverlong() {
  std::size_t i = 0;
  while (i < pending_.size() && IsSequenceBody(Byte(i)))
    ++i;
  if (i < pending_.size()) {
    skipping_ = false;
    if (IsSequenceFinal(Byte(i))) ++i;
  }
  pending_.remove_prefix(i);
}

std::size_t KeyDecoder::DecodeOne(bool timed_out) {
  const std::uint8_t first = Byte(0);
  if (first == Esc) return DecodeEscape(timed_out);
  if (first < 0x80) {
    PushControlOrCharacter(first);
    return 1;
  }
  if (!charset_.utf8) {
    PushEightBit(first);
    return 1;
  }
  const Utf8Step step = DecodeUtf8(pending_);
  switch (step.result) {
    case Utf8Step::Result::NeedMore:
      return timed_out ? pending_.size() : 0;
    case Utf8Step::Result::Invalid:
      return step.length;
    case Utf8Step::Result::Complete:
      break;
  }
  // A character without a code is dropped; so is one whose code is a
  // control code (a typed U+263A must not become Ctrl-A).
  const std::optional<std::uint8_t> code = TypedToCp437(step.ch);
  if (code && *code >= 0x20 && *code != 0x7F) PushKey(*code, 0);
  return step.length;
}

void KeyDecoder::PushEightBit(std::uint8_t byte) {
  const char32_t ch = charset_.high[byte - 0x80U];
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return;
  const std::optional<std::uint8_t> code = TypedToCp437(ch);
  PushKey(code && *code >= 0x20 && *code != 0x7F ? *code : '?', 0);
}

void KeyDecoder::PushControlOrCharacter(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      PushKey(0, keys::CtrlTwoScan);
      return;
    case 0x7F:
      PushKey(8, 0);
      return;
    case '\n':
      PushKey('\r', 0);
      return;
    default:
      PushKey(byte, 0);
      return;
  }
}

std::size_t KeyDecoder::DecodeEscape(bool timed_out) {
  if (const std::optional<std::size_t> used = MatchTerminfo(timed_out)) return *used;
  if (pending_.size() == 1) {
    if (!timed_out) return 0;
    PushKey(Esc, 0);
    return 1;
  }
  const std::uint8_t second = Byte(1);
  if (second == '[' || second == 'O') return DecodeSequence(timed_out);
  if (second == Esc) return DecodeEscapePrefixed(timed_out);
  return DecodeAlt(timed_out);
}

std::optional<std::size_t> KeyDecoder::MatchTerminfo(bool timed_out) {
  const TerminfoKey* best = nullptr;
  bool longer_possible = false;
  for (const TerminfoKey& key : terminfo_keys_) {
    if (pending_.starts_with(key.sequence)) {
      if (best == nullptr || key.sequence.size() > best->sequence.size()) best = &key;
    } else if (std::string_view(key.sequence).starts_with(pending_)) {
      longer_possible = true;
    }
  }
  if (longer_possible && !timed_out) return 0;
  if (best == nullptr) return std::nullopt;
  events_.push_back(TerminalEvent{TerminalEvent::Kind::Key, best->key, {}});
  return best->sequence.size();
}

std::size_t KeyDecoder::DecodeAlt(bool timed_out) {
  const std::uint8_t key = Byte(1);
  if (key >= 0x80) {
    // Alt with a non-ASCII character: the PC has no code for it. The whole
    // character goes with the ESC.
    if (!charset_.utf8) return 2;
    const Utf8Step step = DecodeUtf8(pending_.substr(1));
    if (step.result == Utf8Step::Result::NeedMore) {
      return timed_out ? pending_.size() : 0;
    }
    return 1 + step.length;
  }
  switch (key) {
    case 0x7F:
    case 0x08:
      PushKey(0, keys::AltBackspaceScan);
      break;
    case '\t':
      PushKey(0, keys::AltTabScan);
      break;
    case '\r':
    case '\n':
      PushKey(0, keys::AltEnterScan);
      break;
    case ' ':
      PushKey(' ', 0);  // the PC gives Alt-Space as a plain blank
      break;
    default:
      if (key < 0x20) {
        // Alt with another control key has no PC code; rather than lose a
        // Ctrl-C typed right after Esc, the ESC is Esc and the control key
        // is decoded afresh.
        PushKey(Esc, 0);
        return 1;
      }
      if (const std::optional<std::uint8_t> scan = keys::AltScan(static_cast<char>(key))) {
        PushKey(0, *scan);
      }
      break;  // Alt with a key the PC has no Alt code for gives nothing
  }
  return 2;
}

std::size_t KeyDecoder::DecodeSequence(bool timed_out) {
  using Status = SequenceExtent::Status;
  const SequenceExtent extent = MeasureSequence(pending_);
  switch (extent.status) {
    case Status::NeedMore:
      if (!timed_out) return 0;
      if (extent.length == 2) {
        PushKey(0, *keys::AltScan(static_cast<char>(Byte(1))));  // "ESC [" alone is Alt-[
        return 2;
      }
      return pending_.size();  // unfinished: dropped
    case Status::Broken:
      return extent.length;  // the byte that broke it off is decoded afresh
    case Status::Overlong:
      skipping_ = true;
      return extent.length;
    case Status::Complete:
      break;
  }
  Push(InterpretSequence(pending_.substr(0, extent.length), 0));
  return extent.length;
}

std::size_t KeyDecoder::DecodeEscapePrefixed(bool timed_out) {
  // Terminals that send Alt as an ESC prefix (PuTTY, rxvt, the Linux
  // console) send Alt with a special key as ESC and the key's sequence.
  // Anything else after the first ESC makes it Esc, and the rest is
  // decoded afresh: ESC ESC is Esc twice.
  const std::string_view inner = pending_.substr(1);
  if (inner.size() == 1) {
    if (!timed_out) return 0;
    PushKey(Esc, 0);
    return 1;
  }
  if (inner[1] == '[' || inner[1] == 'O') {
    const SequenceExtent extent = MeasureSequence(inner);
    if (extent.status == SequenceExtent::Status::NeedMore && !timed_out) return 0;
    if (extent.status == SequenceExtent::Status::Complete) {
      const std::optional<TerminalEvent> event =
          InterpretSequence(inner.substr(0, extent.length), keys::ModAlt);
      if (event && event->kind == TerminalEvent::Kind::Key) {
        events_.push_back(*event);
        return 1 + extent.length;
      }
    }
  }
  PushKey(Esc, 0);
  return 1;
}

void KeyDecoder::Push(std::optional<TerminalEvent> event) {
  if (event) events_.push_back(*event);
}

void KeyDecoder::PushKey(std::uint8_t character, std::uint8_t scan) {
  TerminalEvent event;
  event.key = Keystroke{character, scan};
  events_.push_back(event);
}

}  // namespace quento
