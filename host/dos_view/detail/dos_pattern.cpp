#include "host/dos_view/detail/dos_pattern.h"

#include <algorithm>

namespace quento::dosview {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Writes one part of a pattern into out[from, from + width).
void FillPart(std::string_view part, PaddedName& out, std::size_t from, std::size_t width) {
  for (std::size_t i = 0; i < width && i < part.size(); ++i) {
    if (part[i] == '*') {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(from + i),
                out.begin() + static_cast<std::ptrdiff_t>(from + width), '?');
      return;
    }
    out[from + i] = Upper(part[i]);
  }
}

}  // namespace

PaddedName PaddedPattern(std::string_view pattern) {
  if (pattern == "." || pattern == "..") return PaddedOf(pattern);
  PaddedName out;
  out.fill(' ');
  const std::size_t dot = pattern.find('.');
  FillPart(pattern.substr(0, dot), out, 0, 8);
  if (dot != std::string_view::npos) {
    std::string_view ext = pattern.substr(dot + 1);
    ext = ext.substr(0, ext.find('.'));
    FillPart(ext, out, 8, 3);
  }
  return out;
}

bool AttrMatches(std::uint8_t found, std::uint8_t mask) {
  constexpr std::uint8_t kExclusive = AttrHidden | AttrSystem | AttrDirectory;
  return (found & kExclusive & ~mask) == 0;
}

}  // namespace quento::dosview
