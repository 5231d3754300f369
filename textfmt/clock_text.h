#pragma once
// The banner's clock texts, of a local time the caller has read.

#include "base/counted_text.h"
#include "base/local_time.h"

namespace quento {

// "9:30:00 a.m.", " 1:02:03 p.m.", "24:05:09 a.m." (the hour after midnight is 24).
[[nodiscard]] CountedText<13> TimeText(const LocalTime& now);

// "Monday January 4, 1993".
[[nodiscard]] CountedText<28> DateText(const LocalTime& now);

}  // namespace quento
