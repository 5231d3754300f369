#pragma once
// The member line of the list file and its fields.
//
//   columns  1-12 name, 14-21 original size, 23-30 compressed size,
//           32-34 percentage and "%" at 35, 37-45 method, 47-54 date,
//           56-60 time; a field wider than its columns pushes the rest right:
//
//   README.TXT       1234      567  46% Deflated  03/15/93 14:07
//   NEW.TXT            10        3  30% Deflated  01/01/100 12:00

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/counted_text.h"
#include "base/dos_date_time.h"
#include "listing/list_file.h"

namespace quento {

// The decimal text of value with blanks in front up to width characters; a
// longer text comes back whole.
[[nodiscard]] Text IntToField(std::int64_t value, std::uint8_t width);

// mm/dd/yy with the year less 1900, so 2000-2107 give three year digits.
[[nodiscard]] CountedText<9> DosDateText(DosDateTime stamp);
// hh:mm; the seconds are not shown.
[[nodiscard]] CountedText<5> DosTimeText(DosDateTime stamp);

// The decimal text of a size or a total (unsigned, up to 20 digits).
[[nodiscard]] CountedText<20> SizeText(std::uint64_t size);

// The member line. Sizes are unsigned: the ZIP format's 32-bit fields, or
// the 64-bit sizes of its ZIP64 blocks.
[[nodiscard]] Text MemberLine(std::string_view name_column, std::uint64_t uncompressed,
                              std::uint64_t compressed, std::string_view method_text,
                              DosDateTime stamp);

// The member line put at the start of out, cut to its size as MemberLine
// is; its length.
[[nodiscard]] std::size_t FormatMemberLine(std::span<char, MaxListLine> out,
                                           std::string_view name_column, std::uint64_t uncompressed,
                                           std::uint64_t compressed, std::string_view method_text,
                                           DosDateTime stamp);

// The member line, built once, straight into the list file's outgoing bytes;
// the line as written (see ListFile::WriteBuiltLine), or nothing on failure.
[[nodiscard]] std::optional<std::string_view> WriteMemberLine(
    ListFile& list, std::string_view name_column, std::uint64_t uncompressed,
    std::uint64_t compressed, std::string_view method_text, DosDateTime stamp);

}  // namespace quento
