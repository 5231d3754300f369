#pragma once
// A clock that tells the time it is given and records the pauses asked of it.

#include <vector>

#include "platform/clock.h"

namespace quento {

class ManualClock : public Clock {
 public:
  LocalTime Now() override { return now; }
  void Delay(unsigned ms) override { delays.push_back(ms); }

  LocalTime now;
  std::vector<unsigned> delays;
};

}  // namespace quento
