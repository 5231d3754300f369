#include "listing/member_name.h"

#include <algorithm>
#include <array>

#include "listing/detail/cp437_glyphs.h"

namespace quento {
namespace {

// Method texts by number; every number not here is "Unknown  ".
constexpr std::array<std::string_view, 9> kMethodTexts = {
    "Stored   ",  // 0
    "Shrunk   ",  // 1
    "Reduced 1",  // 2
    "Reduced 2",  // 3
    "Reduced 3",  // 4
    "Reduced 4",  // 5
    "Imploded ",  // 6
    "Unknown  ",  // 7 (tokenizing)
    "Deflated ",  // 8
};
constexpr std::string_view kUnknownMethod = "Unknown  ";

// The code page 437 byte of a character beyond ASCII; '?' where it has none.
char Cp437Byte(char32_t c) {
  const auto& high = detail::Cp437HighGlyphs;
  if (const auto* at = std::find(high.begin(), high.end(), c); at != high.end()) {
    return static_cast<char>(0x80 + (at - high.begin()));
  }
  if (c == detail::Cp437Glyph7F) return '\x7F';
  const auto& low = detail::Cp437LowGlyphs;
  if (const auto* at = std::find(low.begin() + 1, low.end(), c); at != low.end()) {
    return static_cast<char>(at - low.begin());
  }
  return '?';
}

// The range a UTF-8 sequence's second byte must lie in, by its first byte
// (the others lie in 80-BF); a length of 0 marks a byte that starts none.
//   C2-DF: 2 bytes; E0: A0-BF, E1-EC, EE-EF: 80-BF, ED: 80-9F (no
//   surrogates): 3 bytes; F0: 90-BF, F1-F3: 80-BF, F4: 80-8F: 4 bytes.
struct SequenceStart {
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;
};

SequenceStart StartOf(unsigned lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

}  // namespace

// A maximal ill-formed sequence is the longest start of a well-formed
// sequence that it is (at least one byte): E2 82 41 gives "?A", E2 41 "?A",
// 80 80 "??", and E2 82 cut by the end gives "?".
StoredName NameFromUtf8(std::string_view utf8) {
  StoredName out;
  std::size_t at = 0;
  while (at < utf8.size() && !out.full()) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    const SequenceStart start = StartOf(lead);
    std::size_t good = 1;  // bytes of the sequence that are well-formed so far
    char32_t c = lead & (0x7F >> start.length);
    while (start.length > 0 && good < start.length && at + good < utf8.size()) {
      const unsigned next = byte(at + good);
      const unsigned low = good == 1 ? start.low : 0x80;
      const unsigned high = good == 1 ? start.high : 0xBF;
      if (next < low || next > high) break;
      c = (c << 6) | (next & 0x3F);
      ++good;
    }
    out += good == start.length ? Cp437Byte(c) : '?';
    at += good;
  }
  return out;
}

NameColumn CleanMemberName(std::string_view stored_name) {
  std::string_view rest = stored_name.substr(0, StoredName::capacity);
  const std::size_t cut = rest.find_last_of("/\\:");
  if (cut != std::string_view::npos) rest.remove_prefix(cut + 1);
  const std::size_t dot = rest.find('.');
  const std::string_view base = rest.substr(0, dot).substr(0, 8);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : rest.substr(dot).substr(0, 4);

  NameColumn column;
  column.append(base);
  column.append(ext);
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i] < 0x20) column.set(i, '?');
  }
  while (!column.full())
    column += ' ';
  return column;
}

CountedText<9> MethodText(std::uint16_t method) {
  return method < kMethodTexts.size() ? kMethodTexts[method] : kUnknownMethod;
}

}  // namespace quento
