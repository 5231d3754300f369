#include "listing/member_name.h"

#include <algorithm>
#include <array>

#include "listing/detail/name_column.h"
#include "textfmt/cp437.h"
#include "textfmt/utf8.h"

namespace quento {
namespace {

using detail::ColumnOfName;
using detail::LastPartStart;

// Method texts by number; every number not here is "Unknown  ".
constexpr std::array<CountedText<9>, 9> kMethodTexts = {
    CountedText<9>("Stored   "),  // 0
    CountedText<9>("Shrunk   "),  // 1
    CountedText<9>("Reduced 1"),  // 2
    CountedText<9>("Reduced 2"),  // 3
    CountedText<9>("Reduced 3"),  // 4
    CountedText<9>("Reduced 4"),  // 5
    CountedText<9>("Imploded "),  // 6
    CountedText<9>("Unknown  "),  // 7 (tokenizing)
    CountedText<9>("Deflated "),  // 8
};
constexpr CountedText<9> kUnknownMethod("Unknown  ");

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

// The column of a name flagged UTF-8 or given in UTF-8 as well.
NameColumn UnicodeNameColumn(std::string_view stored_name, bool utf8,
                             std::optional<std::string_view> unicode) {
  std::string_view part = stored_name.substr(LastPartStart(stored_name));
  if (unicode) {
    const std::string_view unicode_part = unicode->substr(LastPartStart(*unicode));
    if ((!utf8 && IsUtf8(part)) || AllInCodePage437(unicode_part)) {
      part = unicode_part;
      utf8 = true;
    }
  }
  if (!utf8 || IsAscii(part)) return ColumnOfName(part);
  return ColumnOfName(Utf8ToCp437(part));
}

}  // namespace

StoredName NameFromUtf8(std::string_view utf8) {
  return StoredName(Utf8ToCp437(utf8));
}

NameColumn CleanMemberName(std::string_view stored_name) {
  return ColumnOfName(stored_name);
}

NameColumn MemberNameColumn(std::string_view stored_name, bool utf8,
                            std::optional<std::string_view> unicode) {
  if (!utf8 && !unicode) return ColumnOfName(stored_name);
  return UnicodeNameColumn(stored_name, utf8, unicode);
}

const CountedText<9>& MethodText(std::uint16_t method) {
  return method < kMethodTexts.size() ? kMethodTexts[method] : kUnknownMethod;
}

}  // namespace quento
