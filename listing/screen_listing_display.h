#pragma once
// The listing's messages on the text page.

#include "listing/listing_display.h"
#include "platform/clock.h"
#include "screen/video.h"

namespace quento {

class ScreenListingDisplay : public ArchiveDisplay {
 public:
  ScreenListingDisplay(Video& video, Clock& clock) : video_(video), clock_(clock) {}

  // Row 25, yellow on red, then a pause of 5000 ms.
  void ShowOpenError(std::string_view path) override;
  // Row 13, light red on red, no pause.
  void ShowNotZip(std::string_view path) override;
  // Row 13 cleared from column 6 to 74 in light blue on blue, then the line
  // centred in yellow on blue.
  void ShowMemberAdded(std::string_view member_line) override;

 protected:
  Video& video_;
  Clock& clock_;
};

}  // namespace quento
