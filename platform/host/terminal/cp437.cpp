#include "platform/host/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/host/terminal/detail/cp437_tables.h"

namespace quento {
namespace {

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// Characters that look the same as a glyph of the table and are typed for
// it: Greek beta and mu, the ohm and n-ary sum signs.
constexpr std::array<ReverseEntry, 4> Aliases{{
    {U'\u03B2', 0xE1},
    {U'\u03BC', 0xE6},
    {U'\u2126', 0xEA},
    {U'\u2211', 0xE4},
}};

// The table sorted by character, for the reverse look-up. 0x00 (shown as a
// blank) is left out: U+0020 belongs to 0x20.
std::array<ReverseEntry, 255 + Aliases.size()> BuildReverse() {
  std::array<ReverseEntry, 255 + Aliases.size()> entries{};
  std::size_t n = 0;
  for (int code = 1; code <= 0xFF; ++code) {
    entries[n++] = {detail::Cp437Glyphs[static_cast<std::size_t>(code)],
                    static_cast<std::uint8_t>(code)};
  }
  for (const ReverseEntry& alias : Aliases)
    entries[n++] = alias;
  std::sort(entries.begin(), entries.end());
  return entries;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return detail::Cp437Glyphs[code];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  if (ch < 0x7F) return static_cast<std::uint8_t>(ch);
  static const auto reverse = BuildReverse();
  const auto it = std::lower_bound(reverse.begin(), reverse.end(), ReverseEntry{ch, 0});
  if (it == reverse.end() || it->first != ch) return std::nullopt;
  return it->second;
}

std::string Cp437ToUtf8(std::uint8_t code) {
  std::string out;
  // Both blanks of the table are written as a plain space.
  AppendUtf8(out, code == 0xFF ? U' ' : Cp437ToUnicode(code));
  return out;
}

PlainGlyph Cp437ToPlain(std::uint8_t code) {
  const char ch = detail::Cp437Plain[code];
  return PlainGlyph{ch, detail::Cp437PlainIsLineDrawing[code] == 'L'};
}

}  // namespace quento
