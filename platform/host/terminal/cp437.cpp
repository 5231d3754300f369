#include "platform/host/terminal/cp437.h"

namespace quento {

char32_t Cp437ToUnicode(std::uint8_t code) {
  return code;
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  return std::nullopt;
}

std::string Cp437ToUtf8(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

PlainGlyph Cp437ToPlain(std::uint8_t code) {
  return PlainGlyph{code >= 0x20 && code < 0x7F ? static_cast<char>(code) : ' ', false};
}

}  // namespace quento
