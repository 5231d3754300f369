#pragma once
// The host's clock: local time, and a pause that sleeps.

#include "platform/clock.h"

namespace quento {

class HostClock : public Clock {
 public:
  [[nodiscard]] LocalTime Now() override;
  void Delay(unsigned ms) override;
};

}  // namespace quento
