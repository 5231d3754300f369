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
  std::array<char, 20> digits{};
  std::size_t n = 0;
  // Work on the negative magnitude so that the most negative value needs no special case.
  std::int64_t rest = value < 0 ? value : -value;
  do {
    digits[n++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  CountedText<20> result;
  if (value < 0) result += '-';
  while (n > 0)
    result += digits[--n];
  return result;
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

Text RealToText(double value, std::uint8_t decimals) {
  if (std::isnan(value)) return Text("NaN");
  if (std::isinf(value)) return Text(value < 0 ? "-Inf" : "Inf");
  const int d = std::min<int>(decimals, kMaxSignificant);
  const double m = std::fabs(value);
  if (d == 0 && m < 1e11) {
    // Whole numbers of up to 11 digits: std::round is exact and rounds half away from zero.
    Text result;
    if (value < 0) result += '-';
    result.append(IntToText(static_cast<std::int64_t>(std::round(m))).view());
    return result;
  }

  // Kept digits and the power of ten of the first one.
  std::array<char, 16> kept{};
  int count = 0;
  int first = 0;
  if (m != 0) {
    ExactDecimal exact;
    Decompose(m, exact);
    first = exact.exponent;
    count = std::min(first + 1 + d, kMaxSignificant);
    if (count >= 0) {
      for (int i = 0; i < count; ++i)
        kept[i] = exact.digits[i];
      const char next = exact.digits[count];
      if (RoundUp(kept, count, next)) {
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
  }
  // The digit at power p of ten, or '0' where none is kept.
  auto digit_at = [&](int p) -> char {
    const int i = first - p;
    return (i >= 0 && i < count) ? kept[i] : '0';
  };

  Text result;
  if (value < 0) result += '-';
  const bool whole_zero = count == 0 || first < 0;
  if (whole_zero) {
    result += '0';
  } else {
    for (int p = first; p >= 0; --p)
      result += digit_at(p);
  }
  if (d > 0) {
    result += '.';
    for (int p = -1; p >= -d; --p)
      result += digit_at(p);
  }
  if (decimals == 255) {
    Text stripped = StripText('R', '0', result);
    if (!stripped.empty() && stripped.back() == '.') stripped.pop_back();
    return stripped;
  }
  return result;
}

}  // namespace quento
