/*
 * Turns the fields of a LocalTime into English text of fixed capacity: the time is appended piece
 * by piece, the date joined at once from two name tables.
 */
#include "textfmt/clock_text.h"

#include <array>
#include <string_view>

#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// PadLeft also cuts to the width: 5 gives "05", but 123 would give "12".
CountedText<2> TwoDigits(int value) {
  return PadLeft(IntToText(value).view(), 2, '0');
}

}  // namespace

CountedText<13> TimeText(const LocalTime& now) {
  const int h = now.hour;
  CountedText<13> text;
  const char* suffix = " a.m.";
  if (h >= 13 && h <= 23) {
    // Afternoon hours are blank-padded, 13 giving " 1"; morning hours below 10 stay one character.
    text = PadLeft(IntToText(h - 12).view(), 2, ' ');
    suffix = " p.m.";
  } else if (h == 12) {
    text = "12";
    suffix = " p.m.";
  } else if (h == 0) {
    text = "24";
  } else {
    text = IntToText(h).view();
  }
  text += ":";
  text += TwoDigits(now.minute).view();
  text += ":";
  text += TwoDigits(now.second).view();
  text += suffix;
  return text;
}

// The capacity just fits "Wednesday September 30, 1993", the longest names with a four-digit year.
CountedText<28> DateText(const LocalTime& now) {
  const auto day_name = kDayNames.at(static_cast<std::size_t>(now.day_of_week % 7));
  // Months count from 1: 1 gives index 0, 12 gives 11.
  const auto month_name = kMonthNames.at(static_cast<std::size_t>((now.month + 11) % 12));
  return Concat<28>({day_name, " ", month_name, " ", IntToText(now.day).view(), ", ",
                     IntToText(now.year).view()});
}

}  // namespace quento
