#pragma once
// DOS names for host directory entries. Every host name in a directory gets
// exactly one upper-case 8.3 name, and the names depend only on the set of
// host names, never on the order the host lists them in:
//
//   readme.zip, README.ZIP        ->  README.ZIP (the byte-smaller twin), README~1.ZIP
//   backup-2023-full.zip          ->  BACKUP~1.ZIP
//   con.zip, my file.txt, .bashrc ->  CON~1.ZIP, MYFILE~1.TXT, BASHRC~1
//
// Names are given out in two rounds, each in byte order of the host names:
// first the plain forms (host names that are valid 8.3 names once upper-cased),
// then an alias for every other name, the next free one of NAME~1 .. NAME~4
// and past those the hashed form NAhhhh~1, NAhhhh~2, ...

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace quento::dosview {

// The blank-padded 8+3 form of a name: "A.ZIP" is "A       ZIP". The order of
// these keys is the order of a directory search.
using PaddedName = std::array<char, 11>;

// A character DOS allows in a file name (letters of either case).
[[nodiscard]] bool IsDosNameChar(unsigned char c);

// A DOS device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CLOCK$), any case.
[[nodiscard]] bool IsDeviceName(std::string_view base);

// The upper-case form of a host name that is a valid 8.3 name and no device:
// a base of 1-8 allowed characters, then optionally one "." and an extension
// of 1-3. Nothing for any other name (a trailing "." included).
[[nodiscard]] std::optional<DosName> PlainDosName(std::string_view host_name);

// The padded key of a DOS name ("." and ".." keep their dots).
[[nodiscard]] PaddedName PaddedOf(std::string_view dos_name);

// 32-bit FNV-1a of the bytes, the hash of the aliases' hashed form.
[[nodiscard]] std::uint32_t Fnv1a(std::string_view bytes);

// DOS names for host names sorted in byte order (strictly ascending).
// result[i] belongs to sorted_names[i]; an empty name marks an entry that got
// none (only possible past ten million entries).
[[nodiscard]] std::vector<DosName> AssignDosNames(std::span<const std::string> sorted_names);
// The same; with keys, (*keys)[i] is the padded key of result[i].
[[nodiscard]] std::vector<DosName> AssignDosNames(std::span<const std::string_view> sorted_names,
                                                  std::vector<PaddedName>* keys = nullptr);

}  // namespace quento::dosview
