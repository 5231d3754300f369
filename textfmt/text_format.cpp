#include "textfmt/text_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quento {
namespace {

std::string_view Cut255(std::string_view text) {
  return text.substr(0, 255);
}

}  // namespace

Text PadRight(std::string_view text, std::uint8_t width, char fill) {
  text = Cut255(text);
  Text result;
  const std::size_t kept = std::min<std::size_t>(text.size(), width);
  result.append(text.substr(0, kept));
  result.append(width - kept, fill);
  return result;
}

Text PadLeft(std::string_view text, std::uint8_t width, char fill) {
  text = Cut255(text);
  if (text.size() > width) return Text(text.substr(0, width));
  Text result;
  result.append(width - text.size(), fill);
  result.append(text);
  return result;
}

Text AddBackslash(std::string_view path) {
  Text result(path);
  if (!result.view().ends_with('\\')) result += '\\';
  return result;
}

Text UpperText(std::string_view text) {
  Text result(text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    result.set(i, static_cast<std::uint8_t>(UpperChar(static_cast<char>(result[i]))));
  }
  return result;
}

Text StripText(char mode, char ch, std::string_view text) {
  text = Cut255(text);
  const char m = UpperChar(mode);
  const bool left = m == 'L' || m == 'B';
  const bool right = m == 'R' || m == 'B';
  if (m == 'A') {
    Text result;
    for (char c : text) {
      if (c != ch) result += c;
    }
    return result;
  }
  if (left) {
    while (!text.empty() && text.front() == ch)
      text.remove_prefix(1);
  }
  if (right) {
    while (!text.empty() && text.back() == ch)
      text.remove_suffix(1);
  }
  return Text(text);
}

std::uint8_t LastPos(char ch, std::string_view text) {
  text = Cut255(text);
  const std::size_t at = text.rfind(ch);
  return at == std::string_view::npos ? 0 : static_cast<std::uint8_t>(at + 1);
}

CountedText<20> IntToText(std::int64_t value) {
  // Digits from the right end of the buffer; the magnitude in unsigned
  // arithmetic, so that the most negative value needs no special case.
  std::array<char, 20> buffer;  // NOLINT: only the written tail is used
  std::size_t at = buffer.size();
  std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
  do {
    buffer[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) buffer[--at] = '-';
  return CountedText<20>(std::string_view(buffer.data() + at, buffer.size() - at));
}

namespace {

constexpr int kMaxSignificant = 11;

// The exact decimal digits of m > 0: `digits` without leading zeros and the
// power of ten of the first one. m is M x 2^(e - 52) with M below 2^53 and e
// its binary exponent, so its decimal expansion ends 52 - e places after the
// point (or is a whole number when e >= 52), and never has more than
// 64 + |e| significant digits: printing that many is exact.
struct ExactDecimal {
  std::array<char, 800> text{};
  std::string_view digits;
  int exponent = 0;
};

void Decompose(double m, ExactDecimal& out) {
  const int e = std::ilogb(m);
  const int precision = std::min(770, 64 + (e < 0 ? -e : e));
  std::snprintf(out.text.data(), out.text.size(), "%.*e", precision, m);
  std::string_view s(out.text.data());
  const std::size_t at = s.find('e');
  out.exponent = std::atoi(s.data() + at + 1);
  // "d.ddd...": move the first digit next to the others.
  out.text[1] = out.text[0];
  out.digits = std::string_view(out.text.data() + 1, at - 1);
}

// Rounds the digit string `kept` (a copy of the leading digits) half away from
// zero given the next digit; returns true when the carry made a new leading 1.
bool RoundUp(std::array<char, 16>& kept, int count, char next) {
  if (next < '5') return false;
  for (int i = count - 1; i >= 0; --i) {
    if (kept[i] != '9') {
      ++kept[i];
      return false;
    }
    kept[i] = '0';
  }
  return true;
}

}  // namespace

namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr std::array<std::uint64_t, 12> kPowersOfTen = {
    1ULL,       10ULL,       100ULL,       1000ULL,       10000ULL,       100000ULL,
    1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL};

// Appends the digits of m rounded half away from zero at d places, when that
// keeps at most 11 significant digits (m below 10^(11 - d)); false otherwise.
// Exact: m is M x 2^E with a 53-bit M, so m x 10^d + 1/2 is computed in
// 128-bit integers and shifted down.
bool AppendExactFixed(double m, int d, Text& out) {
  if (m >= static_cast<double>(kPowersOfTen[static_cast<std::size_t>(11 - d)])) return false;
  Uint128 rounded = 0;
  if (m >= 1e-12) {  // anything smaller rounds to 0 at 11 places
    int e = 0;
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(m, &e), 53));
    const int shift = 53 - e;  // m = mantissa / 2^shift, 16 <= shift <= 93 here
    const Uint128 scaled =
        static_cast<Uint128>(mantissa) * kPowersOfTen[static_cast<std::size_t>(d)];
    rounded = (scaled + (static_cast<Uint128>(1) << (shift - 1))) >> shift;
  }
  const auto whole = static_cast<std::uint64_t>(rounded);
  const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(d)];
  out.append(IntToText(static_cast<std::int64_t>(whole / unit)).view());
  if (d > 0) {
    out += '.';
    out.append(PadLeft(IntToText(static_cast<std::int64_t>(whole % unit)).view(),
                       static_cast<std::uint8_t>(d), '0')
                   .view());
  }
  return true;
}

// Appends the digits of m > 0 rounded at d places or at the 11th significant
// digit, from its exact decimal expansion.
void AppendDecimalFixed(double m, int d, Text& out) {
  // Kept digits and the power of ten of the first one.
  std::array<char, 16> kept{};
  int count = 0;
  int first = 0;
  ExactDecimal exact;
  Decompose(m, exact);
  first = exact.exponent;
  count = std::min(first + 1 + d, kMaxSignificant);
  if (count >= 0) {
    for (int i = 0; i < count; ++i)
      kept[i] = exact.digits[i];
    if (RoundUp(kept, count, exact.digits[count])) {
      // 9.99.. became 10.0..: a leading 1, the rest zeros.
      kept[0] = '1';
      for (int i = 1; i < count; ++i)
        kept[i] = '0';
      if (count == 0) count = 1;
      ++first;
    } else if (count == 0) {
      first = 0;  // below half of the last place: zero
    }
  } else {
    count = 0;
  }
  // The digit at power p of ten, or '0' where none is kept.
  auto digit_at = [&](int p) -> char {
    const int i = first - p;
    return (i >= 0 && i < count) ? kept[i] : '0';
  };
  if (count == 0 || first < 0) {
    out += '0';
  } else {
    for (int p = first; p >= 0; --p)
      out += digit_at(p);
  }
  if (d > 0) {
    out += '.';
    for (int p = -1; p >= -d; --p)
      out += digit_at(p);
  }
}

}  // namespace

Text RealToText(double value, std::uint8_t decimals) {
  if (std::isnan(value)) return Text("NaN");
  if (std::isinf(value)) return Text(value < 0 ? "-Inf" : "Inf");
  const int d = std::min<int>(decimals, kMaxSignificant);
  const double m = std::fabs(value);
  Text result;
  if (value < 0) result += '-';
  if (d == 0 && m < 1e11) {
    // Whole numbers of up to 11 digits: std::round is exact and rounds half away from zero.
    result.append(IntToText(static_cast<std::int64_t>(std::round(m))).view());
    return result;
  }
  if (!AppendExactFixed(m, d, result)) AppendDecimalFixed(m, d, result);
  if (decimals == 255) {
    Text stripped = StripText('R', '0', result);
    if (!stripped.empty() && stripped.back() == '.') stripped.pop_back();
    return stripped;
  }
  return result;
}

}  // namespace quento
