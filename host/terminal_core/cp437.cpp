#include "host/terminal_core/cp437.h"

#include <array>
#include <utility>

#include "host/terminal_core/detail/cp437_tables.h"
#include "textfmt/cp437.h"

namespace quento {
namespace {

// Characters that look the same as a glyph of the code page and are typed
// for it.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 4> kLookAlikes{{
    {U'\u03B2', 0xE1},  // Greek beta for the sharp s
    {U'\u03BC', 0xE6},  // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // the ohm sign for Greek capital omega
    {U'\u2211', 0xE4},  // the n-ary sum for Greek capital sigma
}};

}  // namespace

std::optional<std::uint8_t> TypedToCp437(char32_t ch) {
  for (const auto& [look_alike, code] : kLookAlikes) {
    if (ch == look_alike) return code;
  }
  return UnicodeToCp437(ch);
}

PlainGlyph Cp437ToPlain(std::uint8_t code) {
  const char ch = detail::Cp437Plain[code];
  return PlainGlyph{ch, detail::Cp437PlainIsLineDrawing[code] == 'L'};
}

}  // namespace quento
