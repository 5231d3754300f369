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

// The 9-character Method column of a ZIP compression method number.
[[nodiscard]] CountedText<9> MethodText(std::uint16_t method);

}  // namespace quento
