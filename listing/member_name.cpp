#include "listing/member_name.h"

#include <algorithm>
#include <array>

#include "textfmt/cp437.h"
#include "textfmt/utf8.h"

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

// Where the member's own file name begins: behind the last '/', '\\' or ':',
// found by one scan from the end.
std::size_t LastPartStart(std::string_view name) {
  std::size_t at = name.size();
  while (at > 0) {
    const char c = name[at - 1];
    if (c == '/' || c == '\\' || c == ':') break;
    --at;
  }
  return at;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Step step = DecodeUtf8(bytes);
    if (step.result != Utf8Step::Result::Complete) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

// Well-formed UTF-8 whose every character has a code page 437 code.
bool AllInCodePage437(std::string_view utf8) {
  while (!utf8.empty()) {
    const Utf8Step step = DecodeUtf8(utf8);
    if (step.result != Utf8Step::Result::Complete || !UnicodeToCp437(step.ch)) return false;
    utf8.remove_prefix(step.length);
  }
  return true;
}

}  // namespace

StoredName NameFromUtf8(std::string_view utf8) {
  return StoredName(Utf8ToCp437(utf8));
}

NameColumn CleanMemberName(std::string_view stored_name) {
  const std::string_view rest = stored_name.substr(LastPartStart(stored_name));
  const std::size_t dot = rest.find('.');
  const std::string_view base = rest.substr(0, std::min<std::size_t>(dot, 8));
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : rest.substr(dot, 4);

  std::array<char, NameColumn::capacity> column;  // NOLINT: every byte is set below
  column.fill(' ');
  std::copy(base.begin(), base.end(), column.begin());
  std::copy(ext.begin(), ext.end(), column.begin() + static_cast<std::ptrdiff_t>(base.size()));
  for (char& c : column) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return NameColumn(std::string_view(column.data(), column.size()));
}

NameColumn MemberNameColumn(std::string_view stored_name, bool utf8,
                            std::optional<std::string_view> unicode) {
  std::string_view part = stored_name.substr(LastPartStart(stored_name));
  if (unicode) {
    const std::string_view unicode_part = unicode->substr(LastPartStart(*unicode));
    if ((!utf8 && IsUtf8(part)) || AllInCodePage437(unicode_part)) {
      part = unicode_part;
      utf8 = true;
    }
  }
  if (!utf8 || IsAscii(part)) return CleanMemberName(part);
  return CleanMemberName(Utf8ToCp437(part));
}

CountedText<9> MethodText(std::uint16_t method) {
  return method < kMethodTexts.size() ? kMethodTexts[method] : kUnknownMethod;
}

}  // namespace quento
