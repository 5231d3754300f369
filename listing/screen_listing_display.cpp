/*
 * Turns the listing's events into messages at fixed rows of the text page, where a new message
 * takes the place of the last one in its row. Errors that wait go to row 25; progress and results
 * go inside the box that ShowProcessingBox draws over rows 8 to 22. The clearing calls stay within
 * that box's frame, so the box has to be drawn once before the messages inside it.
 */
#include "listing/screen_listing_display.h"

#include "base/counted_text.h"
#include "listing/path_tail.h"
#include "textfmt/text_format.h"

namespace quento {
namespace {

constexpr std::uint8_t kYellow = 14, kWhite = 15, kLightCyan = 11, kLightRed = 12;
constexpr std::uint8_t kLightBlue = 9, kBlue = 1, kRed = 4;
constexpr unsigned kMessagePause = 5000;
constexpr std::size_t kRow = 80;

// prefix and the path, the path by its tail when the row is too short.
Text WithPath(std::string_view prefix, std::string_view path) {
  // The prefix must be shorter than the row, or the unsigned subtraction wraps. "Error opening "
  // leaves 80 - 14 = 66 characters for the path.
  return Concat({prefix, PathByItsTail(path, kRow - prefix.size())});
}

}  // namespace

void ScreenListingDisplay::ShowOpenError(std::string_view path) {
  video_.WriteCentred(25, kYellow, kRed, WithPath("Error opening ", path));
  clock_.Delay(kMessagePause);
}

void ScreenListingDisplay::ShowNotZip(std::string_view path) {
  video_.WriteCentred(13, kLightRed, kRed, Concat({path, " isn't an zip file!"}));
}

void ScreenListingDisplay::ShowSplitPart(std::string_view path) {
  video_.WriteCentred(13, kLightRed, kRed, Concat({path, " is one part of a split archive"}));
}

void ScreenListingDisplay::ShowShortWalk(std::string_view path, const ShortWalk& walk) {
  const std::string what = ": " + walk.Text();
  // The reason is kept whole and the path gives way: a reason of 30 characters leaves 50. The
  // sizes are added before the comparison so that nothing wraps below zero, and a reason that
  // fills the row still leaves the path 4 characters.
  const std::size_t room = what.size() + kElided.size() + 1 < kRow ? kRow - what.size() : 4;
  video_.WriteCentred(25, kYellow, kRed, Concat({PathByItsTail(path, room), what}));
  clock_.Delay(kMessagePause);
}

void ScreenListingDisplay::ShowMemberAdded(std::string_view member_line) {
  // Without the clearing, the ends of a longer line would stay visible beside a shorter one.
  video_.ClearArea(6, 13, 74, 13, kLightBlue, kBlue);
  video_.WriteCentred(13, kYellow, kBlue, Concat({"Added ", member_line}));
}

void ScreenListingDisplay::ShowProcessingBox(std::string_view directory) {
  video_.FilledBox(5, 8, 76, 22, kLightBlue, kBlue, 2);
  video_.WriteCentred(9, kYellow, kBlue, Concat({"Processing ZIP files in ", directory}));
}

void ScreenListingDisplay::ClearInside() {
  video_.ClearArea(6, 9, 74, 21, kLightBlue, kBlue);
}

void ScreenListingDisplay::ShowNoZipFiles(std::string_view directory) {
  ClearInside();
  video_.WriteCentred(21, kWhite, kBlue, Concat({"No Zip files found in ", directory}));
}

void ScreenListingDisplay::AskListName(CountedText<36>& name) {
  // The prompt works on a longer text, so the name goes in as the starting answer and comes back
  // from it. The field width of 36 equals the name's capacity.
  CountedText<80> answer(name);
  editor_.PromptLine(13, 21, 36, "Filename for list? ", 0, answer);
  name = answer;
}

void ScreenListingDisplay::ShowFound(std::uint32_t count) {
  video_.WriteCentred(10, kYellow, kBlue,
                      Concat({"Found ", IntToText(count), " ZIP files to process"}));
}

void ScreenListingDisplay::ShowProcessingFile(std::uint32_t number, std::string_view path) {
  video_.ClearArea(6, 11, 74, 11, kLightBlue, kBlue);
  video_.WriteCentred(11, kYellow, kBlue,
                      WithPath(Concat({"Processing File #", IntToText(number), " : "}), path));
}

void ScreenListingDisplay::ShowCompleted(std::uint32_t count, std::string_view directory,
                                         std::string_view list_name) {
  // Takes away the count in row 10, the file in row 11 and the last member in row 13, so that only
  // the two closing lines remain.
  ClearInside();
  video_.WriteCentred(
      19, kLightCyan, kBlue,
      Concat({"Completed processing ", IntToText(count), " ZIP files in ", directory}));
  video_.WriteCentred(21, kWhite, kBlue, Concat({list_name, " listing updated"}));
}

void ScreenListingDisplay::ShowWriteError(std::string_view file_name) {
  video_.WriteCentred(25, kYellow, kRed, Concat({"Error writing ", file_name}));
  clock_.Delay(kMessagePause);
}

}  // namespace quento
