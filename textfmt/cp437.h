#pragma once
// Code page 437, the PC's character set: each of the 256 codes as the glyph
// the PC shows, in Unicode, and back; and UTF-8 text as code page 437 text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quento {

// The glyph of a code as the PC shows it. 0x00 and 0xFF show as blanks
// (U+0020 and U+00A0); 0x01-0x1F and 0x7F are the PC's symbols.
[[nodiscard]] char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is exactly this character, if there is one. The
// control characters U+0000-U+001F and U+007F have none: their codes show
// the PC's symbols (U+263A is 0x01). U+0020 is 0x20, not the blank 0x00.
[[nodiscard]] std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// The UTF-8 bytes of a code's glyph; both blanks are written as a plain
// space.
[[nodiscard]] std::string Cp437ToUtf8(std::uint8_t code);

// UTF-8 text as code page 437 text: each character as its code, "?" for a
// character the code page lacks and for each maximal ill-formed subpart (see
// DecodeUtf8), a sequence cut by the end of the text included. Control
// characters (C0, DEL and C1) have no code, so they become "?" as well: the
// result holds no control byte that the text did not spell as a symbol (a
// U+263A gives 0x01, which a caller writing lines must still screen). Never
// longer than the text. "Gr\xC3\xB6\xC3\x9Fe" (Größe) gives "Gr\x94\xE1e";
// "\xE2\x82\xAC" (the euro sign) gives "?"; "a\xE2\x82" (cut) gives "a?".
[[nodiscard]] std::string Utf8ToCp437(std::string_view utf8);

}  // namespace quento
