#pragma once
// The clock and the millisecond pause (DOS Get Date/Get Time, and the
// runtime's Delay).

#include "base/local_time.h"

namespace quento {

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual LocalTime Now() { return {}; }
  // Waits ms milliseconds. The host shows the screen before it sleeps.
  virtual void Delay(unsigned /*ms*/) {}
};

}  // namespace quento
