#pragma once
// The text of a DOS path, taken apart before anything is looked up:
//
//   C:\ZIPS\..\DATA\A.ZIP  drive C, absolute, components DATA, A.ZIP
//   C:..\A.ZIP             drive C, relative, one step up, then A.ZIP
//   A.ZIP                  the default drive, relative, A.ZIP
//
// "." and ".." components are resolved here, textually; a ".." at the start of
// a relative path climbs out of the current directory ("up" steps), and one at
// the root stays there. Both "\" and "/" separate components, as they do for
// DOS; empty components are skipped.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_file_system.h"

namespace quento::dosview {

struct DosPathParts {
  char drive = 0;  // upper-case letter; 0 for the default drive
  bool absolute = false;
  std::size_t up = 0;  // steps above the current directory (relative paths only)
  std::vector<std::string_view> components;
};

[[nodiscard]] DosPathParts ParseDosPath(std::string_view path);

// The path split before its last component, for a search: "C:\ZIPS\*.ZIP"
// gives "C:\ZIPS\" and "*.ZIP", "C:*.ZIP" gives "C:" and "*.ZIP".
struct DirectoryAndName {
  std::string_view directory;
  std::string_view name;
};
[[nodiscard]] DirectoryAndName SplitLastComponent(std::string_view path);

// The DOS name a path component stands for, as DOS takes it: upper case, the
// base cut to 8 characters and the extension to 3 ("inventory.text" is
// INVENTOR.TEX). Nothing when it can name no entry: an empty base, a second
// ".", or a character DOS does not allow.
[[nodiscard]] std::optional<DosName> ComponentName(std::string_view component);

}  // namespace quento::dosview
