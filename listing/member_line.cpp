#include "listing/member_line.h"

#include <array>
#include <cmath>

#include "textfmt/text_format.h"

namespace quento {
namespace {

// The pieces of a member line, appended in place: the line is built once for
// every member of every archive.

// value in decimal with blanks in front up to width characters, never cut.
template <std::size_t N>
void AppendField(CountedText<N>& out, std::int64_t value, std::size_t width) {
  const CountedText<20> digits = IntToText(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out.append(digits.view());
}

template <std::size_t N>
void AppendSizeField(CountedText<N>& out, std::uint64_t size, std::size_t width) {
  const CountedText<20> digits = SizeText(size);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out.append(digits.view());
}

// A number below 10 gets a "0" in front.
template <std::size_t N>
void AppendTwoDigits(CountedText<N>& out, unsigned value) {
  if (value >= 1000) {
    out.append(IntToText(value).view());
    return;
  }
  if (value >= 100) out += static_cast<char>('0' + value / 100);
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

template <std::size_t N>
void AppendDate(CountedText<N>& out, DosDateTime stamp) {
  AppendTwoDigits(out, stamp.month());
  out += '/';
  AppendTwoDigits(out, stamp.day());
  out += '/';
  AppendTwoDigits(out, stamp.year() - 1900);
}

template <std::size_t N>
void AppendTime(CountedText<N>& out, DosDateTime stamp) {
  AppendTwoDigits(out, stamp.hour());
  out += ':';
  AppendTwoDigits(out, stamp.minute());
}

// The compression percentage, 3 characters and "% ": "100% " for an empty
// member, otherwise compressed / uncompressed x 100 rounded, cut to 3.
void AppendPercentage(Text& out, std::uint64_t uncompressed, std::uint64_t compressed) {
  if (uncompressed == 0) {
    out.append("100% ");
    return;
  }
  const double ratio = static_cast<double>(compressed) / static_cast<double>(uncompressed) * 100;
  // RealToText(ratio, 0); below 1e11 that is the rounded whole number
  // (std::round rounds half away from zero), made here without a Text.
  const CountedText<20> digits = ratio < 1e11
                                     ? SizeText(static_cast<std::uint64_t>(std::round(ratio)))
                                     : CountedText<20>(RealToText(ratio, 0));
  // Right-aligned in 3; a longer text keeps its first three characters.
  if (digits.size() < 3) out.append(3 - digits.size(), ' ');
  out.append(digits.view().substr(0, 3));
  out.append("% ");
}

}  // namespace

CountedText<20> SizeText(std::uint64_t size) {
  std::array<char, 20> digits{};
  std::size_t at = digits.size();
  do {
    digits[--at] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size > 0);
  return std::string_view(digits.data() + at, digits.size() - at);
}

Text IntToField(std::int64_t value, std::uint8_t width) {
  Text field;
  AppendField(field, value, width);
  return field;
}

CountedText<9> DosDateText(DosDateTime stamp) {
  CountedText<9> text;
  AppendDate(text, stamp);
  return text;
}

CountedText<5> DosTimeText(DosDateTime stamp) {
  CountedText<5> text;
  AppendTime(text, stamp);
  return text;
}

Text MemberLine(std::string_view name_column, std::uint64_t uncompressed, std::uint64_t compressed,
                std::string_view method_text, DosDateTime stamp) {
  Text line(name_column);
  line += ' ';
  AppendSizeField(line, uncompressed, 8);
  line += ' ';
  AppendSizeField(line, compressed, 8);
  line += ' ';
  AppendPercentage(line, uncompressed, compressed);
  line.append(method_text);
  line += ' ';
  AppendDate(line, stamp);
  line += ' ';
  AppendTime(line, stamp);
  return line;
}

}  // namespace quento
