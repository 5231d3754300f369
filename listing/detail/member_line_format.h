#pragma once
// The member line put together in place, straight where it goes out: built
// into the listing's loop over the members, which runs it once for every
// member of every archive.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "base/dos_date_time.h"
#include "listing/list_file.h"
#include "textfmt/text_format.h"

namespace quento::detail {

// The pieces of a member line, put in place: the line is built once for
// every member of every archive, straight where it goes out. Each Put writes
// at out, which has room enough, and returns the end of what it wrote.

// "00" to "99", two characters each.
inline constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The decimal digits of value, ending at end; where they begin.
inline char* PutDigitsBefore(char* end, std::uint64_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, &kPairs[2 * static_cast<std::size_t>(value % 100)], 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, &kPairs[2 * static_cast<std::size_t>(value)], 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// value in decimal, all its digits.
inline char* PutNumber(char* out, std::uint64_t value) {
  std::array<char, 20> digits;  // NOLINT: only the digits written are used
  char* end = digits.data() + digits.size();
  const char* first = PutDigitsBefore(end, value);
  const auto count = static_cast<std::size_t>(end - first);
  std::memcpy(out, first, count);
  return out + count;
}

// value in decimal with blanks in front up to Width characters, never cut.
template <std::size_t Width>
inline char* PutField(char* out, std::uint64_t value) {
  static_assert(Width >= 1 && Width <= 8);
  constexpr std::uint64_t kFits = [] {
    std::uint64_t limit = 1;
    for (std::size_t i = 0; i < Width; ++i)
      limit *= 10;
    return limit;
  }();
  if (value >= kFits) {
    std::array<char, 20> digits;  // NOLINT: only the digits written are used
    char* end = digits.data() + digits.size();
    const char* first = PutDigitsBefore(end, value);
    const auto count = static_cast<std::size_t>(end - first);
    if (count < Width) {
      std::memset(out, ' ', Width - count);
      out += Width - count;
    }
    std::memcpy(out, first, count);
    return out + count;
  }
  std::memcpy(out, "        ", Width);
  (void)PutDigitsBefore(out + Width, value);
  return out + Width;
}

// A number below 10 gets a "0" in front.
inline char* PutTwoDigits(char* out, unsigned value) {
  if (value >= 100) return PutNumber(out, value);
  std::memcpy(out, &kPairs[2 * value], 2);
  return out + 2;
}

inline char* PutDate(char* out, DosDateTime stamp) {
  out = PutTwoDigits(out, stamp.month());
  *out++ = '/';
  out = PutTwoDigits(out, stamp.day());
  *out++ = '/';
  return PutTwoDigits(out, stamp.year() - 1900);
}

inline char* PutTime(char* out, DosDateTime stamp) {
  out = PutTwoDigits(out, stamp.hour());
  *out++ = ':';
  return PutTwoDigits(out, stamp.minute());
}

// RealToText(value, 0) for 0 <= value < 1e11: the whole number, rounded half
// away from zero (as std::round; value less its whole part is exact there).
inline std::uint64_t RoundedWhole(double value) {
  const auto whole = static_cast<std::uint64_t>(value);
  return whole + (value - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

// The compression percentage, 3 characters and "% ": "100% " for an empty
// member, otherwise compressed / uncompressed x 100 rounded, cut to 3.
inline char* PutPercentage(char* out, std::uint64_t uncompressed, std::uint64_t compressed) {
  // Empty, or stored as it is.
  if (uncompressed == 0 || compressed == uncompressed) {
    std::memcpy(out, "100% ", 5);
    return out + 5;
  }
  const double ratio = static_cast<double>(compressed) / static_cast<double>(uncompressed) * 100;
  const std::uint64_t whole = ratio < 1e11 ? RoundedWhole(ratio) : 0;
  if (ratio < 1e11 && whole < 1000) {
    out = PutField<3>(out, whole);
  } else {
    // A longer text keeps its first three characters.
    std::array<char, 24> digits;  // NOLINT: only the digits written are used
    if (ratio < 1e11) {
      (void)PutNumber(digits.data(), whole);
    } else {
      std::memcpy(digits.data(), RealToText(ratio, 0).data(), 3);
    }
    std::memcpy(out, digits.data(), 3);
    out += 3;
  }
  std::memcpy(out, "% ", 2);
  return out + 2;
}

// Copies text; the usual widths as fixed ones, which compile to a store or two.
template <std::size_t Usual>
inline char* PutText(char* out, std::string_view text) {
  if (text.size() == Usual) {
    std::memcpy(out, text.data(), Usual);
  } else {
    std::memcpy(out, text.data(), text.size());
  }
  return out + text.size();
}

// Room for everything but the name and the method: blanks, two sizes of up
// to 20 digits, the percentage, a date of up to 9 and a time of 5 characters.
inline constexpr std::size_t kFieldsRoom = 1 + 20 + 1 + 20 + 1 + 5 + 1 + 9 + 1 + 5;

// Pre: out has room for name, method text and kFieldsRoom.
inline char* PutMemberLine(char* out, std::string_view name_column, std::uint64_t uncompressed,
                           std::uint64_t compressed, std::string_view method_text,
                           DosDateTime stamp) {
  out = PutText<12>(out, name_column);
  *out++ = ' ';
  out = PutField<8>(out, uncompressed);
  *out++ = ' ';
  out = PutField<8>(out, compressed);
  *out++ = ' ';
  out = PutPercentage(out, uncompressed, compressed);
  out = PutText<9>(out, method_text);
  *out++ = ' ';
  out = PutDate(out, stamp);
  *out++ = ' ';
  return PutTime(out, stamp);
}

// The member line at the start of out, cut to its size; its length.
inline std::size_t PutMemberLineIn(std::span<char, MaxListLine> out, std::string_view name_column,
                                   std::uint64_t uncompressed, std::uint64_t compressed,
                                   std::string_view method_text, DosDateTime stamp) {
  if (name_column.size() + method_text.size() + kFieldsRoom <= out.size()) {
    return static_cast<std::size_t>(
        PutMemberLine(out.data(), name_column, uncompressed, compressed, method_text, stamp) -
        out.data());
  }
  // Fields too wide for the line: built whole, then cut.
  std::array<char, 2 * MaxListLine + kFieldsRoom> wide;  // NOLINT: only what is written is used
  const char* end = PutMemberLine(wide.data(), name_column.substr(0, MaxListLine), uncompressed,
                                  compressed, method_text.substr(0, MaxListLine), stamp);
  const std::size_t length = std::min(static_cast<std::size_t>(end - wide.data()), out.size());
  std::memcpy(out.data(), wide.data(), length);
  return length;
}

// The member line written to the list file (see ListFile::WriteBuiltLine).
inline std::optional<std::string_view> WriteMemberLineTo(
    ListFile& list, std::string_view name_column, std::uint64_t uncompressed,
    std::uint64_t compressed, std::string_view method_text, DosDateTime stamp) {
  return list.WriteBuiltLine([&](std::span<char, MaxListLine> out) {
    return PutMemberLineIn(out, name_column, uncompressed, compressed, method_text, stamp);
  });
}

}  // namespace quento::detail
