#pragma once
// The Filename column of a member line from a stored name: built into the
// listing's loop over the members, which runs it once for every member of
// every archive.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "listing/member_name.h"

namespace quento::detail {

// What a byte of a stored name is to its column.
enum class NameByte : std::uint8_t { Plain, Separator, Dot, Control };
inline constexpr std::array<NameByte, 256> kNameBytes = [] {
  std::array<NameByte, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c)
    table[c] = NameByte::Control;
  table['/'] = table['\\'] = table[':'] = NameByte::Separator;
  table['.'] = NameByte::Dot;
  return table;
}();

inline NameByte KindOf(char c) {
  return kNameBytes[static_cast<unsigned char>(c)];
}

// Where the member's own file name begins: behind the last '/', '\\' or ':'.
inline std::size_t LastPartStart(std::string_view name) {
  std::size_t at = name.size();
  while (at > 0 && KindOf(name[at - 1]) != NameByte::Separator)
    --at;
  return at;
}

// Copies count bytes (at most max): the usual counts as one fixed move.
template <std::size_t Max>
inline void CopyPart(char* to, const char* from, std::size_t count) {
  if (count >= Max) {
    std::memcpy(to, from, Max);
    return;
  }
  for (std::size_t i = 0; i < count; ++i)
    to[i] = from[i];
}

inline constexpr std::array<char, NameColumn::capacity> kBlanks = [] {
  std::array<char, NameColumn::capacity> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// The column of the part of name from `start` on, whose first '.' is at
// `dot` (name.size() for none): the base before it cut to 8, the extension
// from it cut to 4, blanks after; '?' for a byte below 0x20 when `control`
// says the part holds one.
inline NameColumn ColumnOf(std::string_view name, std::size_t start, std::size_t dot,
                           bool control) {
  std::array<char, NameColumn::capacity> column = kBlanks;
  const std::size_t base = std::min<std::size_t>(dot - start, 8);
  CopyPart<8>(column.data(), name.data() + start, dot - start);
  CopyPart<4>(column.data() + base, name.data() + dot, name.size() - dot);
  if (control) {
    for (char& c : column) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
  }
  return NameColumn(std::string_view(column.data(), column.size()));
}

// Sixteen name bytes at a time: eight at `low` and eight at `high`, which
// may overlap them. The bytes of each kind as a mask, bit i for byte i (the
// low eight first).
struct ChunkKinds {
  unsigned separators, dots, controls;
};

inline std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

#if defined(__SSE2__)
inline ChunkKinds KindsOf(const char* low, const char* high) {
  const __m128i bytes =
      _mm_set_epi64x(static_cast<long long>(Word(high)),  // NOLINT(google-runtime-int)
                     static_cast<long long>(Word(low)));  // NOLINT(google-runtime-int)
  const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  const __m128i separators = _mm_or_si128(_mm_or_si128(is('/'), is('\\')), is(':'));
  const __m128i controls = _mm_cmpeq_epi8(
      _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(0xE0))), _mm_setzero_si128());
  return {static_cast<unsigned>(_mm_movemask_epi8(separators)),
          static_cast<unsigned>(_mm_movemask_epi8(is('.'))),
          static_cast<unsigned>(_mm_movemask_epi8(controls))};
}
#else
// The same a word at a time: the top bit of each byte that is 0, packed.
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & 0x7F7F7F7F7F7F7F7F) + 0x7F7F7F7F7F7F7F7F) | word) & 0x8080808080808080;
}
constexpr unsigned Packed(std::uint64_t top_bits) {
  if constexpr (std::endian::native == std::endian::big) top_bits = __builtin_bswap64(top_bits);
  return static_cast<unsigned>(((top_bits >> 7) * 0x0102040810204080) >> 56);
}
inline ChunkKinds KindsOf(const char* low, const char* high) {
  ChunkKinds kinds{};
  unsigned shift = 0;
  for (const std::uint64_t word : {Word(low), Word(high)}) {
    const auto is = [word](char c) {
      return ZeroBytes(word ^ (kEveryByte * static_cast<unsigned char>(c)));
    };
    kinds.separators |= Packed(is('/') | is('\\') | is(':')) << shift;
    kinds.dots |= Packed(is('.')) << shift;
    kinds.controls |= Packed(ZeroBytes(word & (kEveryByte * 0xE0))) << shift;
    shift = 8;
  }
  return kinds;
}
#endif

// Where a name's own part begins, where its first '.' is (the name's size
// for none), and whether it may hold a byte below 0x20.
struct NamePart {
  std::size_t start, dot;
  bool control;
};

// A name of fewer than 8 bytes, a byte at a time from the end.
inline NamePart PartOfShortName(std::string_view name) {
  std::size_t at = name.size();
  std::size_t dot = at;
  bool control = false;
  for (; at > 0; --at) {
    const NameByte kind = KindOf(name[at - 1]);
    if (kind == NameByte::Plain) continue;
    if (kind == NameByte::Separator) break;
    if (kind == NameByte::Dot) {
      dot = at - 1;
    } else {
      control = true;
    }
  }
  return {at, dot, control};
}

// A name of 8 bytes or more, sixteen bytes at a time from the end. Each
// chunk ends at `at` (or holds the name's first 8 bytes twice); the bytes
// of it from `at` on were scanned already: they hold no separator, and
// their dots and control bytes count already.
inline NamePart PartOfName(std::string_view name) {
  const char* const first = name.data();
  std::size_t at = name.size();
  std::size_t dot = at;
  bool control = false;
  for (;;) {
    const std::size_t high = at < 8 ? 0 : at - 8;
    const std::size_t low = at < 16 ? 0 : at - 16;
    ChunkKinds kinds = KindsOf(first + low, first + high);
    // Where the chunk's bit i stands in the name.
    const auto position = [low, high](unsigned bit) {
      return bit < 8 ? low + bit : high + bit - 8;
    };
    std::size_t part = low;
    if (kinds.separators != 0) {
      // The highest bit is the last separator: a byte in both halves is in
      // the high one too.
      part = position(31 - static_cast<unsigned>(__builtin_clz(kinds.separators))) + 1;
    }
    // The first dot of the part: the lowest behind `part` in either half.
    const unsigned low_dots =
        kinds.dots & 0xFF & (0xFFu << std::min<std::size_t>(part - std::min(part, low), 8));
    const unsigned high_dots =
        (kinds.dots >> 8) & (0xFFu << std::min<std::size_t>(part - std::min(part, high), 8));
    if (low_dots != 0) {
      dot = std::min(dot, low + static_cast<std::size_t>(__builtin_ctz(low_dots)));
    }
    if (high_dots != 0) {
      dot = std::min(dot, high + static_cast<std::size_t>(__builtin_ctz(high_dots)));
    }
    control = control || kinds.controls != 0;
    at = part;
    if (kinds.separators != 0 || low == 0) break;
  }
  return {at, dot, control};
}

// One scan from the end finds the part's start, its first '.' and whether
// it may hold a control byte.
inline NameColumn ColumnOfName(std::string_view name) {
  const NamePart part = name.size() < 8 ? PartOfShortName(name) : PartOfName(name);
  return ColumnOf(name, part.start, part.dot, part.control);
}

}  // namespace quento::detail
