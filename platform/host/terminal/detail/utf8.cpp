#include "platform/host/terminal/detail/utf8.h"

namespace quento::detail {
namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

Utf8Step DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  Utf8Step step;
  if (lead < 0x80) return {Utf8Step::Result::Complete, lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return step;  // a stray continuation byte or an impossible lead
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Utf8Step::Result::NeedMore, 0, i};
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // A broken character is dropped up to the byte that broke it, which
    // may itself start something new.
    if (!IsContinuation(byte)) return {Utf8Step::Result::Invalid, 0, i};
    value = (value << 6) | (byte & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {Utf8Step::Result::Invalid, 0, length};
  }
  return {Utf8Step::Result::Complete, value, length};
}

}  // namespace quento::detail
