#pragma once
// DOS search patterns and the attribute rule of Find First / Find Next.
//
// A pattern is parsed into the blank-padded 8+3 form the way DOS parses a
// file name: the base up to the first "." (at most 8 characters), the
// extension after it (at most 3); "*" fills the rest of its part with "?",
// and anything after a "*" in that part is ignored. So "*.ZIP" is
// "????????ZIP", "A?.ZIP" is "A?      ZIP" and "VERYLONGNAME" is "VERYLONG   ".
// "?" matches any one character, the padding included. The patterns "." and
// ".." name those entries.

#include <cstdint>
#include <string_view>

#include "host/dos_view/detail/dos_names.h"

namespace quento::dosview {

// Upper-cases ASCII letters; other bytes stay as they are.
[[nodiscard]] PaddedName PaddedPattern(std::string_view pattern);

[[nodiscard]] inline bool PatternMatches(const PaddedName& pattern, const PaddedName& name) {
  bool matches = true;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    matches &= pattern[i] == '?' || pattern[i] == name[i];
  return matches;
}

// An entry that carries hidden, system or directory bits is found only when
// the mask has all of them; read-only and archive bits never exclude.
[[nodiscard]] bool AttrMatches(std::uint8_t found, std::uint8_t mask);

}  // namespace quento::dosview
