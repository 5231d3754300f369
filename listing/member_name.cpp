#include "listing/member_name.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "textfmt/cp437.h"
#include "textfmt/utf8.h"

namespace quento {
namespace {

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

// What a byte of a stored name is to its column.
enum class NameByte : std::uint8_t { Plain, Separator, Dot, Control };
constexpr std::array<NameByte, 256> kNameBytes = [] {
  std::array<NameByte, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c)
    table[c] = NameByte::Control;
  table['/'] = table['\\'] = table[':'] = NameByte::Separator;
  table['.'] = NameByte::Dot;
  return table;
}();

NameByte KindOf(char c) {
  return kNameBytes[static_cast<unsigned char>(c)];
}

// Where the member's own file name begins: behind the last '/', '\\' or ':'.
std::size_t LastPartStart(std::string_view name) {
  std::size_t at = name.size();
  while (at > 0 && KindOf(name[at - 1]) != NameByte::Separator)
    --at;
  return at;
}

// Copies count bytes (at most max): the usual counts as one fixed move.
template <std::size_t Max>
void CopyPart(char* to, const char* from, std::size_t count) {
  if (count >= Max) {
    std::memcpy(to, from, Max);
    return;
  }
  for (std::size_t i = 0; i < count; ++i)
    to[i] = from[i];
}

constexpr std::array<char, NameColumn::capacity> kBlanks = [] {
  std::array<char, NameColumn::capacity> blanks{};
  blanks.fill(' ');
  return blanks;
}();

// The column of the part of name from `start` on, whose first '.' is at
// `dot` (name.size() for none): the base before it cut to 8, the extension
// from it cut to 4, blanks after; '?' for a byte below 0x20 when `control`
// says the part holds one.
NameColumn ColumnOf(std::string_view name, std::size_t start, std::size_t dot, bool control) {
  std::array<char, NameColumn::capacity> column = kBlanks;
  const std::size_t base = std::min<std::size_t>(dot - start, 8);
  CopyPart<8>(column.data(), name.data() + start, dot - start);
  CopyPart<4>(column.data() + base, name.data() + dot, name.size() - dot);
  if (control) {
    for (char& c : column) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
  }
  return NameColumn(std::string_view(column.data(), column.size()));
}

// One scan from the end finds the part's start, its first '.' and whether
// it holds a control byte.
NameColumn ColumnOfName(std::string_view name) {
  const char* const first = name.data();
  const char* at = first + name.size();
  const char* dot = at;
  bool control = false;
  for (; at != first; --at) {
    const NameByte kind = KindOf(at[-1]);
    if (kind == NameByte::Plain) continue;
    if (kind == NameByte::Separator) break;
    if (kind == NameByte::Dot) {
      dot = at - 1;
    } else {
      control = true;
    }
  }
  return ColumnOf(name, static_cast<std::size_t>(at - first), static_cast<std::size_t>(dot - first),
                  control);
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
  return ColumnOfName(stored_name);
}

NameColumn MemberNameColumn(std::string_view stored_name, bool utf8,
                            std::optional<std::string_view> unicode) {
  if (!utf8 && !unicode) return ColumnOfName(stored_name);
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

CountedText<9> MethodText(std::uint16_t method) {
  return method < kMethodTexts.size() ? kMethodTexts[method] : kUnknownMethod;
}

}  // namespace quento
