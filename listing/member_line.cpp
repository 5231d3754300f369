#include "listing/member_line.h"

#include "textfmt/text_format.h"

namespace quento {
namespace {

// A number below 10 gets a "0" in front.
CountedText<11> TwoDigits(unsigned value) {
  CountedText<11> text;
  if (value < 10) text += '0';
  text += IntToText(value).view();
  return text;
}

// The compression percentage, 3 characters and "% ": "100% " for an empty
// member, otherwise compressed / uncompressed x 100 rounded, cut to 3.
CountedText<5> Percentage(std::uint32_t uncompressed, std::uint32_t compressed) {
  if (uncompressed == 0) return "100% ";
  const double ratio = static_cast<double>(compressed) / static_cast<double>(uncompressed) * 100;
  CountedText<5> text = PadLeft(RealToText(ratio, 0).view(), 3, ' ');
  text += "% ";
  return text;
}

}  // namespace

Text IntToField(std::int64_t value, std::uint8_t width) {
  const CountedText<20> digits = IntToText(value);
  if (digits.size() >= width) return digits;
  return PadLeft(digits.view(), width, ' ');
}

CountedText<9> DosDateText(DosDateTime stamp) {
  return Concat<9>({TwoDigits(stamp.month()).view(), "/", TwoDigits(stamp.day()).view(), "/",
                    TwoDigits(stamp.year() - 1900).view()});
}

CountedText<5> DosTimeText(DosDateTime stamp) {
  return Concat<5>({TwoDigits(stamp.hour()).view(), ":", TwoDigits(stamp.minute()).view()});
}

Text MemberLine(std::string_view name_column, std::uint32_t uncompressed, std::uint32_t compressed,
                std::string_view method_text, DosDateTime stamp) {
  return Concat({name_column, " ", IntToField(uncompressed, 8).view(), " ",
                 IntToField(compressed, 8).view(), " ", Percentage(uncompressed, compressed).view(),
                 method_text, " ", DosDateText(stamp).view(), " ", DosTimeText(stamp).view()});
}

}  // namespace quento
