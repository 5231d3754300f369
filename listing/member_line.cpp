#include "listing/member_line.h"

#include <array>

#include "listing/detail/member_line_format.h"
#include "textfmt/text_format.h"

namespace quento {

CountedText<20> SizeText(std::uint64_t size) {
  std::array<char, 20> digits;  // NOLINT: only the digits written are used
  return std::string_view(
      digits.data(),
      static_cast<std::size_t>(detail::PutNumber(digits.data(), size) - digits.data()));
}

Text IntToField(std::int64_t value, std::uint8_t width) {
  const CountedText<20> digits = IntToText(value);
  Text field;
  if (digits.size() < width) field.append(width - digits.size(), ' ');
  field.append(digits.view());
  return field;
}

CountedText<9> DosDateText(DosDateTime stamp) {
  std::array<char, 64> text;  // NOLINT: only the characters written are used
  return std::string_view(
      text.data(), static_cast<std::size_t>(detail::PutDate(text.data(), stamp) - text.data()));
}

CountedText<5> DosTimeText(DosDateTime stamp) {
  std::array<char, 64> text;  // NOLINT: only the characters written are used
  return std::string_view(
      text.data(), static_cast<std::size_t>(detail::PutTime(text.data(), stamp) - text.data()));
}

std::size_t FormatMemberLine(std::span<char, MaxListLine> out, std::string_view name_column,
                             std::uint64_t uncompressed, std::uint64_t compressed,
                             std::string_view method_text, DosDateTime stamp) {
  return detail::PutMemberLineIn(out, name_column, uncompressed, compressed, method_text, stamp);
}

Text MemberLine(std::string_view name_column, std::uint64_t uncompressed, std::uint64_t compressed,
                std::string_view method_text, DosDateTime stamp) {
  std::array<char, MaxListLine> line;  // NOLINT: only the line's characters are used
  const std::size_t length =
      FormatMemberLine(line, name_column, uncompressed, compressed, method_text, stamp);
  return Text(std::string_view(line.data(), length));
}

std::optional<std::string_view> WriteMemberLine(ListFile& list, std::string_view name_column,
                                                std::uint64_t uncompressed,
                                                std::uint64_t compressed,
                                                std::string_view method_text, DosDateTime stamp) {
  return detail::WriteMemberLineTo(list, name_column, uncompressed, compressed, method_text, stamp);
}

}  // namespace quento
