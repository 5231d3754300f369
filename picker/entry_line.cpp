/*
 * Builds the text of one list entry out of fixed-width parts, so that the columns line up from row
 * to row. The detail line is 12 + 8 + 4 + 21 + 2 + 4 = 51 characters.
 */
#include "picker/entry_line.h"

#include <array>
#include <string_view>

#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr std::array<std::string_view, 12> MonthNames = {
    "Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ", "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

PickerLine ShownName(const PickerEntry& entry) {
  // Without an extension no dot is added, so ".." and plain names appear as they are.
  if (entry.Ext.empty()) return entry.Name;
  return Concat<PickerLine::capacity>({entry.Name, ".", entry.Ext});
}

// "Mar 05,1993     2:07p": columns 25-45 of the detail line.
PickerLine DateAndTime(DosDateTime time) {
  PickerLine text;
  const unsigned month = time.month();
  // The test also guards the table: month 0 would make the unsigned index wrap round.
  if (month >= 1 && month <= 12) text += MonthNames[month - 1];
  text += PadLeft(IntToText(time.day()), 2, '0');
  text += ",";
  text += IntToText(time.year());
  text += "    ";
  const unsigned hour = time.hour();
  const bool afternoon = hour > 12;
  text += PadLeft(IntToText(afternoon ? hour - 12 : hour), 2, ' ');
  text += ":";
  text += PadLeft(IntToText(time.minute()), 2, '0');
  text += afternoon ? "p" : "a";
  return text;
}

}  // namespace

CountedText<4> AttrText(std::uint8_t attr) {
  // Each letter has a fixed place, so 0x21 gives "R  A".
  CountedText<4> text("    ");
  if (attr & 0x01) text.set(0, 'R');
  if (attr & 0x02) text.set(1, 'H');
  if (attr & 0x04) text.set(2, 'S');
  if (attr & 0x20) text.set(3, 'A');
  return text;
}

PickerLine EntryLine(const PickerState& state, const PickerEntry& entry) {
  // Twelve characters hold a full DOS name: 8, the dot and 3.
  PickerLine line = PadRight(ShownName(entry), 12, ' ');
  if (!state.DetailView) return line;
  if (IsDirectory(entry.Attr)) {
    line += PadLeft("<DIR>", 8, ' ');
  } else {
    line += PadLeft(IntToText(entry.Size), 8, ' ');  // 9 digits or more: the first 8
  }
  line += "    ";
  line += DateAndTime(entry.Time);
  line += "  ";
  line += AttrText(entry.Attr);
  return line;
}

}  // namespace quento
