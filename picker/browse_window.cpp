/*
 * Places the picker's window on the screen and draws what surrounds the entries: frame, shadow,
 * separator, header texts and title. ComputeLayout turns the settings and the screen size into the
 * edges kept in PickerState, and the drawing functions work from these, so it has to run before
 * them and again when the view changes. Whether there is a header is not stored but read from
 * ListTop and WindowTop being different. DrawWindowFrame clears the window, so DrawHeader and the
 * entries come after it.
 */
#include "picker/browse_window.h"

#include <algorithm>
#include <string>

#include "picker/detail/narrow.h"
#include "picker/picker_settings.h"
#include "screen/screen_control.h"
#include "screen/video.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

using detail::Byte;
using detail::Coord;

int WindowWidth(const PickerSettings& settings, const PickerState& state) {
  // The distance between the two frame sides, not the number of columns covered: five name columns
  // give 71, and a window from 5 to 76 covers 72.
  return state.DetailView ? 54 : EffectivePickerColumns(settings) * 14 + 1;
}

bool HasHeader(const PickerState& state) {
  return state.ListTop != state.WindowTop;
}

// The separator's junction characters at the left and right frame sides.
std::pair<char, char> Junctions(std::uint8_t style) {
  // Styles 6 to 9 are 1 to 4 with a shadow and share their characters; 0 and 5 have no line to
  // join.
  switch (style) {
    case 1:
    case 6:
      return {'\xC3', '\xB4'};
    case 2:
    case 7:
      return {'\xCC', '\xB9'};
    case 3:
    case 8:
      return {'\xC7', '\xB6'};
    case 4:
    case 9:
      return {'\xC6', '\xB5'};
    default:
      return {' ', ' '};
  }
}

void DrawShadow(PickerServices& services, const PickerState& state) {
  const std::uint8_t attr = services.screen.ShadowAttr;
  // The shadow starts one row lower than the window and reaches one row below it; the last pass
  // also draws the corner.
  for (int row = state.WindowTop + 1; row <= state.WindowBottom + 1; ++row) {
    services.video.WriteText(Byte(state.WindowRight + 1), Byte(row), attr, "\xDB");
  }
  // For a window from 5 to 76 these are 71 characters in columns 6 to 76, ending next to that
  // corner.
  services.video.WriteText(Byte(state.WindowLeft + 1), Byte(state.WindowBottom + 1), attr,
                           RepeatChar(Byte(state.WindowRight - state.WindowLeft), '\xDB'));
}

}  // namespace

void ComputeLayout(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  const int rows = services.screen.ScreenRows();
  const int columns = static_cast<int>(ScreenColumns);
  const int w = WindowWidth(settings, state);
  // A left side of 0 or beyond the screen centres the window: on 80 columns the detail view starts
  // at (80 - 54) / 2 = 13. One that is merely too far right is pulled back until the frame ends in
  // the last column, so 30 becomes 26.
  if (settings.PickerLeft == 0 || settings.PickerLeft > columns) {
    state.WindowLeft = (columns - w) / 2;
  } else if (settings.PickerLeft > columns - w) {
    state.WindowLeft = columns - w;
  } else {
    state.WindowLeft = settings.PickerLeft;
  }
  state.WindowRight = state.WindowLeft + w;
  // A value out of range is replaced by the default, not cut to the limit: 30 rows give 8, not 23.
  state.PageRows =
      (settings.PickerRows >= 1 && settings.PickerRows <= 23) ? settings.PickerRows : 8;
  state.WindowTop =
      (settings.PickerTop >= 1 && settings.PickerTop <= rows - 2) ? settings.PickerTop : 5;
  state.ListTop = state.WindowTop;
  // The header takes four rows and is left out when the window starts too low for it: on 25 rows a
  // top of 18 keeps it, 19 does not.
  if (settings.ShowHeader && state.WindowTop + 4 < rows - 2) state.ListTop = state.WindowTop + 4;
  // The entries lie strictly between ListTop and WindowBottom, which belong to the separator or
  // frame.
  state.WindowBottom = state.ListTop + state.PageRows + 1;
  if (state.WindowBottom > rows) {
    // Has to be asked before ListTop is moved, since the answer comes from comparing it with
    // WindowTop. On 25 rows, a top of 10 with header and 20 list rows would end at 35; pushed up,
    // the top would be 0, so the window takes the whole height with ListTop 5 and 25 - 5 - 1 = 19
    // list rows.
    const bool header = HasHeader(state);
    state.WindowBottom = rows;
    state.ListTop = state.WindowBottom - state.PageRows - 1;
    state.WindowTop = header ? state.ListTop - 4 : state.ListTop;
    if (state.WindowTop < 1) {  // taller than the screen: fewer list rows
      state.WindowTop = 1;
      state.ListTop = header ? 5 : 1;
      state.PageRows = std::max(1, state.WindowBottom - state.ListTop - 1);
    }
  }
}

void DrawWindowFrame(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  Video& video = services.video;
  const auto left = Coord(state.WindowLeft);
  const auto right = Coord(state.WindowRight);
  if (!HasHeader(state)) {
    video.ClearArea(left, Coord(state.WindowTop), right, Coord(state.WindowBottom), settings.FileFg,
                    settings.ListBg);
  } else {
    video.ClearArea(left, Coord(state.WindowTop), right, Coord(state.ListTop - 1), settings.FrameFg,
                    settings.FrameBg);
    video.ClearArea(left, Coord(state.ListTop), right, Coord(state.WindowBottom), settings.FileFg,
                    settings.ListBg);
  }
  // Styles 5 to 9 stand for the frames 0 to 4 with a shadow, hence the 5 taken off for DrawBox.
  const bool shadowed = settings.PickerBoxStyle >= 5 && settings.PickerBoxStyle <= 9;
  video.DrawBox(left, Coord(state.WindowTop), right, Coord(state.WindowBottom), settings.FrameFg,
                settings.FrameBg, shadowed ? settings.PickerBoxStyle - 5 : settings.PickerBoxStyle);
  // The shadow needs a free column to the right and a free row below; a window touching either
  // edge goes without.
  if (shadowed && state.WindowRight < static_cast<int>(ScreenColumns) &&
      state.WindowBottom < services.screen.ScreenRows()) {
    DrawShadow(services, state);
  }
  if (HasHeader(state)) {
    // Leaves out both side columns, where the junction characters then replace the frame's own.
    video.DrawHLine(Byte(state.WindowLeft + 1), Byte(state.WindowRight - 1), Byte(state.ListTop),
                    settings.FrameFg, settings.FrameBg, settings.PickerBoxStyle);
    const auto [at_left, at_right] = Junctions(settings.PickerBoxStyle);
    const std::uint8_t attr = MakeAttr(settings.FrameFg, settings.FrameBg);
    video.WriteText(Byte(state.WindowLeft), Byte(state.ListTop), attr,
                    std::string_view(&at_left, 1));
    video.WriteText(Byte(state.WindowRight), Byte(state.ListTop), attr,
                    std::string_view(&at_right, 1));
  }
}

void DrawTitleLine(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  // Whole, so that a long directory still shows its pattern at the end.
  std::string title(state.CurrentDir.view());
  title += state.SearchMask.view();
  const int length = static_cast<int>(title.size());
  const int w = state.WindowRight - state.WindowLeft;
  const bool header = HasHeader(state);
  PickerLine shown(title);
  if (length > w - 2) {
    // The marker and the end of the path: W - 4 characters of it with a
    // header, W - 3 without.
    const int first = header ? length - w + 5 : length - w + 4;  // 1-based
    // Cut from the full title, not from shown, whose capacity may have cost it the end. With W 71,
    // a header and 80 characters, first is 14: the marker and the last 67 are shown.
    shown = std::string_view(&TitleCutMarker, 1);
    shown += std::string_view(title).substr(static_cast<std::size_t>(std::max(first - 1, 0)));
  }
  // Without a header the title is written over the top frame line, so the frame must be drawn
  // before it.
  const int row = header ? state.WindowTop + 2 : state.WindowTop;
  services.video.WriteText(Byte(state.WindowLeft + 2), Byte(row),
                           MakeAttr(settings.FrameFg, settings.FrameBg), shown);
}

void DrawHeader(PickerServices& services, PickerState& state) {
  const PickerSettings& settings = services.settings;
  Video& video = services.video;
  if (!HasHeader(state)) {
    DrawTitleLine(services, state);
    return;
  }
  const std::uint8_t a = MakeAttr(settings.FrameFg, settings.FrameBg);
  const std::uint8_t k = MakeAttr(settings.KeyFg, settings.FrameBg);
  const int x = state.WindowLeft;
  const int x2 = state.WindowRight;
  const int y = state.WindowTop;
  const auto files = IntToText(state.EntryCount - state.DirCount);
  // One or two name columns make a window only 15 or 29 wide, too narrow for the full header. The
  // detail view also has one column but is 54 wide, so it is excluded here.
  if (!state.DetailView && (state.Columns == 1 || state.Columns == 2)) {
    DrawTitleLine(services, state);
    video.WriteText(Byte(x + 2), Byte(y + 1), k, EnterSymbol);
    video.WriteText(Byte(x + 5), Byte(y + 1), a, "Select");
    video.WriteText(Byte(x + 2), Byte(y + 3), a, "Files: ");
    video.WriteText(Byte(x + 9), Byte(y + 3), a, files);
    return;
  }
  // Removes older numbers and the title, which may have been longer than the new ones.
  video.ClearArea(Coord(x + 1), Coord(y + 1), Coord(x2 - 1), Coord(state.ListTop - 1),
                  settings.FrameFg, settings.FrameBg);
  video.WriteText(Byte(x + 2), Byte(y + 3), a, "Matching files: ");
  video.WriteText(Byte(x + 18), Byte(y + 3), a, files);
  const PickerLine total = Concat<PickerLine::capacity>(
      {"Total bytes: ", IntToText(static_cast<std::int64_t>(state.TotalBytes))});
  // Set flush right: 20 characters with x2 = 76 start at 55 and end at 74, leaving one blank
  // before the frame.
  video.WriteText(Byte(x2 - static_cast<int>(total.size()) - 1), Byte(y + 3), a, total);
  if (settings.AllowHelp) {
    video.WriteText(Byte(x + 2), Byte(y + 1), k, KeyNameF1);
    video.WriteText(Byte(x + 3 + static_cast<int>(KeyNameF1.size())), Byte(y + 1), a, "Help");
  }
  const int p = x - 1 + (x2 - x) / 2 - (static_cast<int>(KeyNameSpace.size()) + 7) / 2;
  video.WriteText(Byte(p), Byte(y + 1), k, EnterSymbol);
  video.WriteText(Byte(p + 3), Byte(y + 1), a, "Select");
  if (settings.AllowToggle) {
    // The 8 are a blank, the six letters of "Toggle" and a blank before the frame, so the word
    // ends in the same column as the byte total.
    const int q = x2 - static_cast<int>(KeyNameSpace.size()) - 8;
    video.WriteText(Byte(q), Byte(y + 1), k, KeyNameSpace);
    video.WriteText(Byte(q + static_cast<int>(KeyNameSpace.size()) + 1), Byte(y + 1), a, "Toggle");
  }
  // Comes last because the clearing above covers the title's row.
  DrawTitleLine(services, state);
}

}  // namespace quento
