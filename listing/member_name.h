#pragma once
// The Filename column of a member line and the Method column.

#include <cstdint>
#include <string_view>

#include "base/counted_text.h"

namespace quento {

using NameColumn = CountedText<12>;
using StoredName = CountedText<79>;

// The member's own file name as an 8.3-like column of exactly 12 characters:
// everything up to the last '/', '\' or ':' removed, the base before the
// first '.' cut to 8, the extension from that '.' cut to 4, blanks after.
// Letter case stays as stored; a byte below 0x20 shows as '?', so that no
// stored name can break a line of the list file or carry an end-of-file mark.
[[nodiscard]] NameColumn CleanMemberName(std::string_view stored_name);

// A stored name flagged UTF-8 (bit 11) in code page 437: each character as
// its code page 437 byte; a character the code page lacks (a control
// character included), and each maximal ill-formed sequence (also one cut
// short by the end of the bytes), as '?'. Never longer than the bytes it is
// given; see Utf8ToCp437.
[[nodiscard]] StoredName NameFromUtf8(std::string_view utf8);

// The 9-character Method column of a ZIP compression method number.
[[nodiscard]] CountedText<9> MethodText(std::uint16_t method);

}  // namespace quento
