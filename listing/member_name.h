#pragma once
// The Filename column of a member line and the Method column.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/counted_text.h"

namespace quento {

using NameColumn = CountedText<12>;
using StoredName = CountedText<79>;

// The member's own file name as an 8.3-like column of exactly 12 characters:
// everything up to the last '/', '\' or ':' of the whole stored name
// removed, the base before the first '.' cut to 8, the extension from that
// '.' cut to 4, blanks after. Letter case stays as stored; a byte below 0x20
// shows as '?', so that no stored name can break a line of the list file or
// carry an end-of-file mark.
[[nodiscard]] NameColumn CleanMemberName(std::string_view stored_name);

// A stored name flagged UTF-8 (bit 11) in code page 437: each character as
// its code page 437 byte; a character the code page lacks (a control
// character included), and each maximal ill-formed sequence (also one cut
// short by the end of the bytes), as '?'. Never longer than the bytes it is
// given; see Utf8ToCp437. The result is cut to 79 characters.
[[nodiscard]] StoredName NameFromUtf8(std::string_view utf8);

// The name column of a whole stored name: CleanMemberName of it, and for a
// UTF-8 name, of its last part in code page 437 (the separators are ASCII,
// so the part is the same in both).
//
// unicode: the name in UTF-8 that an Info-ZIP Unicode Path block gives for
// the stored one. It is taken where it gives the name at least as well as
// the stored bytes do: when those are UTF-8 themselves (as Info-ZIP's zip
// stores a name on Linux), or when code page 437 has every character of it.
// A name stored in another DOS code page, with characters code page 437
// lacks, keeps its stored bytes.
[[nodiscard]] NameColumn MemberNameColumn(std::string_view stored_name, bool utf8,
                                          std::optional<std::string_view> unicode = std::nullopt);

// The 9-character Method column of a ZIP compression method number.
[[nodiscard]] const CountedText<9>& MethodText(std::uint16_t method);

}  // namespace quento
