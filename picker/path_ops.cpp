#include "picker/path_ops.h"

#include "platform/dos_file_system.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

// Where a drive letter's current directory is asked for: A = 1, B = 2, ...
// Only letters name drives; anything else reads as "cannot be determined".
std::optional<DosPath> DriveDirectory(DosFileSystem& files, std::uint8_t letter) {
  const char upper = UpperChar(static_cast<char>(letter));
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return files.CurrentDirectory(static_cast<std::uint8_t>(upper - 64));
}

}  // namespace

PickerPath WithoutBackslash(std::string_view path) {
  PickerPath result(path);
  if (result.view().ends_with('\\')) result.pop_back();
  return result;
}

PickerPath ParentDir(std::string_view path) {
  PickerPath q = WithoutBackslash(path);
  q.truncate(LastPos('\\', q));
  return q;
}

PickerPath SubDir(const PickerState& state, std::string_view name) {
  return WithBackslash(Concat<PickerPath::capacity>({state.CurrentDir, name}));
}

void SplitMaskSpec(PickerServices& services, PickerState& state) {
  const std::string_view mask = state.MaskSpec;
  const std::size_t p = LastPos('\\', mask);
  const std::size_t colon = mask.find(':');
  const std::size_t c = colon == std::string_view::npos ? 0 : colon + 1;

  if (p == 0 && c == 0) {
    state.SearchMask = mask;
    state.CurrentDir = WithBackslash(state.StartDir);
  } else if (p == mask.size()) {
    state.SearchMask = DefaultPattern;
    state.CurrentDir = mask;
  } else if (p == 0 && c == 2) {
    state.SearchMask = mask.substr(2);
    const auto dir = DriveDirectory(services.files, state.MaskSpec[0]);
    state.CurrentDir = WithBackslash(dir ? dir->view() : state.StartDir.view());
  } else {
    state.SearchMask = mask.substr(p, 12);
    state.CurrentDir = mask.substr(0, p);
  }
}

}  // namespace quento
