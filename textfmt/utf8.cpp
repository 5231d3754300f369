#include "textfmt/utf8.h"

namespace quento {
namespace {

// What a lead byte starts: the length of its sequence (0 for a byte that
// starts none), the bits it gives, and the range of the second byte, which
// keeps out overlong forms, surrogates and values above U+10FFFF (every
// later byte lies in 80-BF).
struct SequenceStart {
  std::size_t length = 0;
  char32_t bits = 0;
  unsigned char low = 0x80, high = 0xBF;
};

SequenceStart StartOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1Fu};
  if (lead == 0xE0) return {3, 0x0, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0xD, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, lead & 0x0Fu};
  if (lead == 0xF0) return {4, 0x0, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, lead & 0x07u};
  if (lead == 0xF4) return {4, 0x4, 0x80, 0x8F};
  return {};
}

}  // namespace

Utf8Step DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Step::Result::Complete, lead, 1};
  const SequenceStart start = StartOf(lead);
  if (start.length == 0) return {};  // a stray continuation byte or an impossible lead
  char32_t value = start.bits;
  for (std::size_t i = 1; i < start.length; ++i) {
    if (i >= bytes.size()) return {Utf8Step::Result::NeedMore, 0, i};
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const unsigned char low = i == 1 ? start.low : 0x80;
    const unsigned char high = i == 1 ? start.high : 0xBF;
    // A broken character is dropped up to the byte that broke it, which
    // may itself start something new.
    if (byte < low || byte > high) return {Utf8Step::Result::Invalid, 0, i};
    value = (value << 6) | (byte & 0x3Fu);
  }
  return {Utf8Step::Result::Complete, value, start.length};
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace quento
