#pragma once
// The clock and the millisecond pause (DOS Get Date/Get Time, and the
// runtime's Delay).

#include <cstdint>

namespace quento {

// The local date and time as the DOS services report it.
struct LocalTime {
  int year = 1980;      // four digits
  int month = 1;        // 1-12
  int day = 1;          // 1-31
  int day_of_week = 2;  // 0 Sunday .. 6 Saturday
  int hour = 0;         // 0-23
  int minute = 0;       // 0-59
  int second = 0;       // 0-59
  int hundredths = 0;   // 0-99, read and not used
};

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual LocalTime Now() { return {}; }
  // Waits ms milliseconds. The host shows the screen before it sleeps.
  virtual void Delay(unsigned /*ms*/) {}
};

}  // namespace quento
