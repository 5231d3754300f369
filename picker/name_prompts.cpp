#include "picker/name_prompts.h"

#include "picker/browse_window.h"
#include "picker/detail/narrow.h"
#include "picker/detail/screen_copy.h"
#include "picker/directory_reading.h"
#include "picker/page_view.h"
#include "picker/path_ops.h"
#include "picker/picker_settings.h"
#include "picker/sorting.h"
#include "platform/speaker.h"
#include "screen/key_codes.h"
#include "screen/line_editor.h"
#include "screen/video.h"

namespace quento {
namespace {

using detail::Byte;
using detail::Coord;

constexpr std::string_view DefaultPattern = "*.zip";

bool Contains(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}
bool EndsInBackslash(std::string_view text) {
  return !text.empty() && text.back() == '\\';
}
bool IsMask(std::string_view text) {
  return Contains(text, '*') || Contains(text, '?') || EndsInBackslash(text);
}
bool IsPlainName(std::string_view text) {
  return !Contains(text, '\\') && !Contains(text, ':');
}

// The box of both prompts: the edited text, or nothing when the box could not
// open or the edit was cancelled.
std::optional<PickerPath> PromptBox(PickerServices& services, PickerState& state,
                                    std::string_view caption, std::string_view initial) {
  std::vector<std::uint16_t> copy;
  if (!detail::TakeScreenCopy(services, copy)) return std::nullopt;
  const int b = state.WindowLeft + 55 > 80 ? 11 : state.WindowLeft;
  const int top = state.WindowTop;
  services.video.FilledBox(Coord(b), Coord(top), Coord(b + 54), Coord(top + 2), FrameFg, FrameBg,
                           2);
  services.video.WriteCentredBetween(Byte(b), Byte(b + 55), Byte(top), KeyFg, FrameBg, caption);
  PickerPath answer(initial);
  services.editor.PromptLine(Byte(b + 1), Byte(top + 1), 53, "", 0, answer);
  detail::PutScreenCopy(services, copy);
  detail::ReleaseScreenCopy(services, copy);
  const KeyCode last = services.editor.LastEditKey;
  if (last == KeyEsc || last == MouseRightButton) return std::nullopt;
  return answer;
}

// A name whose path would not fit whole is not taken: the tone, and the
// prompt (or the browsing) goes on.
int RefusedTooLong(PickerServices& services) {
  services.speaker.Tone(800, 200);
  return MaskApplied;
}

// Applies ResultPath as the new mask and reads it.
void ApplyMask(PickerServices& services, PickerState& state) {
  state.MaskSpec = state.ResultPath;
  SplitMaskSpec(services, state);
  FreeEntries(services, state);
  ReloadList(services, state);
}

}  // namespace

void ReloadList(PickerServices& services, PickerState& state) {
  DrawWindowFrame(services, state);
  ReadDirectory(services, state);
  DrawHeader(services, state);
  if (state.SortKey != 1) SortEntries(state);
  if (state.EntryCount == 0) {
    services.video.WriteText(Byte(state.WindowLeft + 2), Byte(state.ListTop + 1),
                             MakeAttr(FileFg, ListBg), NoFilesText);
  } else {
    GoFirstPage(services, state);
  }
}

void ChangeDirPrompt(PickerServices& services, PickerState& state) {
  const PickerPath old_dir = state.CurrentDir;
  const PickerPath old_mask = state.SearchMask;
  const auto edited = PromptBox(services, state, ChangeDirCaption,
                                Concat<80>({state.CurrentDir, state.SearchMask}));
  if (!edited) return;
  state.MaskSpec = *edited;
  SplitMaskSpec(services, state);
  FreeEntries(services, state);
  ReloadList(services, state);
  if (state.EntryCount == 0) {
    services.speaker.Tone(800, 200);
    state.CurrentDir = old_dir;
    state.SearchMask = old_mask;
    FreeEntries(services, state);
    ReloadList(services, state);
  }
}

TypedName NamePrompt(PickerServices& services, PickerState& state, std::optional<char> first) {
  const std::string_view caption = first ? EnterNameCaption : NoFilesCaption;
  const std::string_view initial = first ? std::string_view(&*first, 1) : std::string_view();
  const auto edited = PromptBox(services, state, caption, initial);
  return edited ? TypedName(*edited) : TypedName();
}

int NoFilesPrompt(PickerServices& services, PickerState& state) {
  state.ResultPath = NamePrompt(services, state, std::nullopt);
  if (state.ResultPath.empty()) return NothingEntered;
  if (IsMask(state.ResultPath)) {
    ApplyMask(services, state);
    return MaskApplied;
  }
  if (IsPlainName(state.ResultPath)) {
    if (!JoinFits(state.CurrentDir, state.ResultPath)) return RefusedTooLong(services);
    state.ResultPath = Concat<80>({state.CurrentDir, state.ResultPath});
    return NameAccepted;
  }
  // A path or a drive: taken as the browse loop takes a typed name.
  return ApplyTypedName(services, state) ? NameAccepted : MaskApplied;
}

bool ApplyTypedName(PickerServices& services, PickerState& state) {
  if (!state.ResultPath.empty() && state.ResultPath.back() == ':') {
    state.ResultPath += DefaultPattern;
  }
  if (IsMask(state.ResultPath)) {
    ApplyMask(services, state);
    return false;
  }
  if (IsPlainName(state.ResultPath)) {
    if (!JoinFits(state.CurrentDir, state.ResultPath)) {
      (void)RefusedTooLong(services);
      return false;
    }
    state.ResultPath = Concat<80>({state.CurrentDir, state.ResultPath});
  }
  return true;
}

}  // namespace quento
