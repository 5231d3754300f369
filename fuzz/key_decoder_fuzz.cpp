// Fuzzes the key decoder with terminal input, read as UTF-8 and as an 8-bit
// set (ISO-8859-1). Besides surviving every byte string, the decoder must
// give the same events whether the bytes come all at once, one at a time, or
// in two parts split anywhere (the split chosen by the input); never a blank
// (0, 0) keystroke (that is Ctrl-Break), never a mouse cell below 1; a
// timeout exactly while bytes are pending; and nothing pending after the
// timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/terminal_core/key_decoder.h"

namespace {

using quento::KeyDecoder;
using quento::TerminalEvent;

KeyDecoder MakeDecoder(bool utf8) {
  return KeyDecoder({{"\x1bOw", quento::Keystroke{0, 0x4F}},
                     {"\x1b[1;5H", quento::Keystroke{0, 0x77}},
                     {"\x1bXYZ", quento::Keystroke{0, 0x52}}},
                    utf8 ? quento::TypedCharset{} : quento::Latin1Charset());
}

bool Same(const TerminalEvent& a, const TerminalEvent& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TerminalEvent::Kind::Key) {
    return a.key.character == b.key.character && a.key.scan == b.key.scan;
  }
  return a.mouse.col == b.mouse.col && a.mouse.row == b.mouse.row &&
         a.mouse.button == b.mouse.button && a.mouse.press == b.mouse.press &&
         a.mouse.motion == b.mouse.motion && a.mouse.wheel == b.mouse.wheel;
}

std::vector<TerminalEvent> Collect(KeyDecoder& decoder) {
  if (decoder.Pending() != decoder.TimeoutMs().has_value()) std::abort();
  std::vector<TerminalEvent> events;
  while (const auto event = decoder.Next()) {
    if (event->kind == TerminalEvent::Kind::Key) {
      if (event->key.character == 0 && event->key.scan == 0) std::abort();
    } else if (event->mouse.col < 1 || event->mouse.row < 1) {
      std::abort();
    }
    events.push_back(*event);
  }
  return events;
}

void ExpectSame(const std::vector<TerminalEvent>& got, const std::vector<TerminalEvent>& expected) {
  if (got.size() != expected.size()) std::abort();
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!Same(got[i], expected[i])) std::abort();
  }
}

// The checks above for the bytes read in one character set.
void CheckDecoding(std::span<const std::uint8_t> bytes, bool utf8) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  KeyDecoder whole = MakeDecoder(utf8);
  whole.Feed(bytes);
  whole.Timeout();
  if (whole.Pending()) std::abort();
  const std::vector<TerminalEvent> expected = Collect(whole);
  if (expected.size() > size) std::abort();

  KeyDecoder single = MakeDecoder(utf8);
  std::vector<TerminalEvent> got;
  for (std::size_t i = 0; i < size; ++i) {
    single.Feed(bytes.subspan(i, 1));
    for (const TerminalEvent& event : Collect(single))
      got.push_back(event);
  }
  single.Timeout();
  for (const TerminalEvent& event : Collect(single))
    got.push_back(event);
  ExpectSame(got, expected);

  if (size > 1) {
    const std::size_t split = 1 + data[0] % (size - 1);
    KeyDecoder halves = MakeDecoder(utf8);
    halves.Feed(bytes.first(split));
    got = Collect(halves);
    halves.Feed(bytes.subspan(split));
    halves.Timeout();
    for (const TerminalEvent& event : Collect(halves))
      got.push_back(event);
    ExpectSame(got, expected);
  }
}

}  // namespace

// Every input is read as a UTF-8 terminal sends it and as an 8-bit one does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckDecoding(bytes, true);
  CheckDecoding(bytes, false);
  return 0;
}
