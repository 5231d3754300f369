#pragma once
// Path operations of the picker and the split of a mask into a directory and
// a name pattern. Paths are texts of at most 255 characters (PickerPath);
// callers make sure that a path they build fits (JoinFits), so nothing here
// ever has to cut one.

#include <string_view>

#include "picker/picker_state.h"
#include "textfmt/text_format.h"

namespace quento {

// The pattern a directory without one is searched with.
inline constexpr std::string_view DefaultPattern = "*.zip";

// The path with "\" appended unless it already ends in "\" ("" gives "\"):
// AddBackslash, under the name the picker's operations use.
[[nodiscard]] inline PickerPath WithBackslash(std::string_view path) {
  return AddBackslash(path);
}
// The path without a final "\" ('C:\' gives 'C:').
[[nodiscard]] PickerPath WithoutBackslash(std::string_view path);
// The directory one level up, ending in "\": 'C:\DATA\SUB\' gives
// 'C:\DATA\', 'C:\DATA\' gives 'C:\', 'C:\' gives "".
[[nodiscard]] PickerPath ParentDir(std::string_view path);
// CurrentDir + name + "\".
[[nodiscard]] PickerPath SubDir(const PickerState& state, std::string_view name);

// True when dir + name fits a path text whole. A cut path would name another
// directory or file, so the picker does not build one.
[[nodiscard]] constexpr bool JoinFits(std::string_view dir, std::string_view name) {
  return dir.size() + name.size() <= PickerPath::capacity;
}

// Sets CurrentDir and SearchMask from MaskSpec:
//   "*.zip"          -> StartDir\ and "*.zip"
//   'C:\DATA\'       -> 'C:\DATA\' and the picker's own "*.zip"
//   'A:*.ZIP'        -> the current directory of A: with "\", and '*.ZIP'
//                       (StartDir\ when that drive cannot be read)
//   'C:\DATA\*.ZIP'  -> 'C:\DATA\' and at most 12 characters of pattern
void SplitMaskSpec(PickerServices& services, PickerState& state);

}  // namespace quento
