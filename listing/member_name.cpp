#include "listing/member_name.h"

#include <array>

#include "textfmt/cp437.h"

namespace quento {
namespace {

// Method texts by number; every number not here is "Unknown  ".
constexpr std::array<std::string_view, 9> kMethodTexts = {
    "Stored   ",  // 0
    "Shrunk   ",  // 1
    "Reduced 1",  // 2
    "Reduced 2",  // 3
    "Reduced 3",  // 4
    "Reduced 4",  // 5
    "Imploded ",  // 6
    "Unknown  ",  // 7 (tokenizing)
    "Deflated ",  // 8
};
constexpr std::string_view kUnknownMethod = "Unknown  ";

}  // namespace

StoredName NameFromUtf8(std::string_view utf8) {
  return StoredName(Utf8ToCp437(utf8));
}

NameColumn CleanMemberName(std::string_view stored_name) {
  std::string_view rest = stored_name.substr(0, StoredName::capacity);
  const std::size_t cut = rest.find_last_of("/\\:");
  if (cut != std::string_view::npos) rest.remove_prefix(cut + 1);
  const std::size_t dot = rest.find('.');
  const std::string_view base = rest.substr(0, dot).substr(0, 8);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : rest.substr(dot).substr(0, 4);

  NameColumn column;
  column.append(base);
  column.append(ext);
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i] < 0x20) column.set(i, '?');
  }
  while (!column.full())
    column += ' ';
  return column;
}

CountedText<9> MethodText(std::uint16_t method) {
  return method < kMethodTexts.size() ? kMethodTexts[method] : kUnknownMethod;
}

}  // namespace quento
