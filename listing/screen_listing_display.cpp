#include "listing/screen_listing_display.h"

#include "textfmt/counted_text.h"

namespace quento {

void ScreenListingDisplay::ShowOpenError(std::string_view path) {
  video_.WriteCentred(25, 14, 4, Concat({"Error opening ", path}));
  clock_.Delay(5000);
}

void ScreenListingDisplay::ShowNotZip(std::string_view path) {
  video_.WriteCentred(13, 12, 4, Concat({path, " isn't an zip file!"}));
}

void ScreenListingDisplay::ShowMemberAdded(std::string_view member_line) {
  video_.ClearArea(6, 13, 74, 13, 9, 1);
  video_.WriteCentred(13, 14, 1, Concat({"Added ", member_line}));
}

}  // namespace quento
